// ".lcm/.mp Options": how the base-map export draws looped shore lines (as lines, or as lake
// areas) and whether it merges the islands into their lakes.
#pragma once

#include "export/base_map_export.h"
#include "export/options_question_dialog.h"

#include <optional>

class QButtonGroup;
class QCheckBox;
class ViewServices;

class CLcmMpBase : public OptionsQuestionDialog {
public:
    explicit CLcmMpBase(platform::Prompts& prompts, QWidget* parent = nullptr);

    int m_style = 0; //!< 0 "Lines only", 1 "Blue lake outline (outer shorelines must be looped!)"
    int m_merge = 0; //!< "Merge inner polygons"

    //! Presets the dialog from "LcmMpBaseStyle" and "LcmMpBaseMerge" and runs it; taken, it
    //! stores what it holds back ("LcmMpBaseMerge" as 1 or 0) and returns it. Nothing when
    //! cancelled (nothing stored).
    static std::optional<basemap::MapOptions> AskMapOptions(ViewServices& services);

protected:
    void Exchange(DataExchange& dx) override;

private:
    QButtonGroup* m_styleGroup = nullptr;
    QCheckBox* m_mergeBox = nullptr;
};
