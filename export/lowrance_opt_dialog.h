// "GPX options": whether the contour export's GPX file gets the depth labels as waypoints and
// whether every contour becomes a track of its own. Shown each time a GPX file is written.
#pragma once

#include "export/options_question_dialog.h"
#include "export/contour_export.h"

#include <optional>

class QCheckBox;
class ViewServices;

class CLowranceOpt : public OptionsQuestionDialog {
public:
    explicit CLowranceOpt(platform::Prompts& prompts, QWidget* parent = nullptr);

    int m_labels = 0;   //!< "Include depth labels as waypoints"
    int m_separate = 0; //!< "Save contours as separate trails"

    //! Presets the dialog from `TrackOptGpxLabels` and `TrackOptGpxSep` and runs it; taken, it
    //! stores what it holds back and returns it. Nothing when cancelled (nothing stored).
    static std::optional<contourexport::GpxOptions> AskGpxOptions(ViewServices& services);

protected:
    void Exchange(DataExchange& dx) override;

private:
    QCheckBox* m_labelsBox = nullptr;
    QCheckBox* m_separateBox = nullptr;
};
