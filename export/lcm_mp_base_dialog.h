// ".lcm/.mp Options": how the base-map export draws looped shore lines (as lines, or as lake
// areas) and whether it merges the islands into their lakes. No OK or Cancel button.
#pragma once

#include "export/base_map_export.h"
#include "export/buttonless_options_dialog.h"

class QButtonGroup;
class QCheckBox;
class ViewServices;

class CLcmMpBase : public ButtonlessOptionsDialog {
public:
    explicit CLcmMpBase(platform::Prompts& prompts, QWidget* parent = nullptr);

    int m_style = 0; //!< 0 "Lines only", 1 "Blue lake outline (outer shorelines must be looped!)"
    int m_merge = 0; //!< "Merge inner polygons"

    //! Presets the dialog from "LcmMpBaseStyle" and "LcmMpBaseMerge", runs it, stores what it
    //! holds afterwards back ("LcmMpBaseMerge" as 1 or 0) and returns it.
    static basemap::MapOptions AskMapOptions(ViewServices& services);

protected:
    void Exchange(DataExchange& dx) override;

private:
    QButtonGroup* m_styleGroup = nullptr;
    QCheckBox* m_mergeBox = nullptr;
};
