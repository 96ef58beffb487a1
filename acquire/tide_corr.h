// Tide and water-level correction: the correction mode, a fixed correction, an offset and a tide
// table read from a text file, and the water level at a given time by linear interpolation.
// The chart view holds one for as long as it lives (its form shows the current level); the
// import makes a temporary one with its own settings (the import form).
//
// The object holds no widgets: the "Tide/water level correction" dialog
// (acquire/tide_corr_dialog.h) exchanges the dialog's fields with its controls and calls the
// handlers below. Messages go through the prompts, the current time comes from the clock and
// the tide file's path is written to the profile, all three injected with Attach (the
// process-wide ones until then).
//
// Tide table: a text file whose first data line is the first line with exactly five commas that
// begins with "2": year, month, day, hour, minute (UTC) and the level in metres. The next line is
// the second data line; the difference of the two times is the step (1 to 7199 s). Of every
// later line only the level is read, from the character after the fifth comma of the second data
// line. Levels are kept as whole centimetres, truncated toward zero.
#pragma once

#include "platform/number_fields.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Clock;
class Profile;
class Prompts;
} // namespace platform

class CTideCorr {
public:
    // The dialog's fields, in order.
    int m_mode = 0;                   //!< TideCorrMode: 0 none, 1 fixed (TC1), 2 tide table (TC2)
    int m_metricDisplay = 1;          //!< set by the owner: 1 metres, 0 feet for every value shown
    int m_correctionRequest = 0;      //!< TideCorrectionRequest: show the dialog at start-up
    QString m_fixedText;              //!< the fixed correction as shown
    double m_correction1 = 0.0;       //!< TideCorrection1, fixed correction [m]
    double m_tableLevel = 0.0;        //!< level of the tide table at the last lookup [m]
    double m_correction2Offset = 0.0; //!< TideCorrection2Offset [m]
    QString m_fixedUnit;              //!< "[m]" or "[ft]"
    std::vector<int32_t> m_levels;    //!< the loaded table [cm], one value per step
    int64_t m_tableStart = 0; //!< time of m_levels[0]: UTC seconds (view), or from the log start
    int32_t m_step = 0;       //!< seconds between two values
    int m_loaded = 0;         //!< a table is loaded and the correction is active
    QString m_levelText;      //!< the current level as shown
    int m_loadOnStart = 0;    //!< LoadTideDataOnStart
    //! The tide table's file as stored, or, when none was chosen (nothing stored, or the
    //! Windows path earlier versions stored in its place), "kvrtidedata.txt" in the data folder.
    static QString ChosenOrDefaultFile(const QString& stored);
    QString m_dataFilePath;     //!< TideDataFilePath (see ChosenOrDefaultFile)
    QString m_levelUnit;        //!< "[m]" or "[ft]"
    QString m_offsetText;       //!< the offset as shown
    //! The corrections InitDialogTexts showed: a text closed untouched keeps its value exactly.
    uilang::ShownNumber m_fixedShown, m_offsetShown;
    int m_useTC2Offset = 0;     //!< UseTC2Offset: the offset applies in mode 2
    QString m_offsetUnit;       //!< "[m]" or "[ft]"
    int m_correctionImport = 0; //!< TideCorrectionImport: ask for a correction at import
    int m_showCurrentLevel = 0; //!< 1: the chart view's form (shows the level); 0: import form
    int m_fileOption = 0;       //!< import form: 1 offers the tide table

    // State of the chart view's correction.
    double m_correction2 = 0.0;  //!< TideCorrection2 [m]
    double m_currentLevel = 0.0; //!< correction in force [m], kept up to date by the view's timer
    double m_appliedLevel = 0.0; //!< correction the depth grid holds [m]
    double m_jobOffset = 0.0;    //!< tide offset of the running gridding job [m]

    //! The correction the mode puts in force [m]: none, the fixed correction, or the table's
    //! level at its last lookup with the offset when that is on.
    double LevelInForce() const;

    //! Where messages, the current time and the tide file's path go from now on.
    void Attach(platform::Prompts& prompts, platform::Clock& clock, platform::Profile& profile);

    //! Loads the table for the next 24 hours from now. False (with a message) on failure.
    bool LoadTableNow();
    //! Loads the table for a log starting at `logStart` (UTC seconds) and lasting `hours`; the
    //! table's times are then relative to the log start. False (with a message) on failure.
    bool LoadTableForLog(int64_t logStart, int hours);
    //! Sets m_tableLevel to the level now. When the table does not cover now: a message, the
    //! correction switched off (m_loaded 0), false.
    bool UpdateLevelNow();
    //! Sets m_tableLevel to the level `ms` milliseconds after the log start; false (and the
    //! level unchanged) when the table does not cover that time. Silent.
    bool GetLevelAt(uint32_t ms);

    //! The level at `t` seconds on the table's time scale; false when outside the table.
    bool LevelAt(int64_t t, double* level) const;

    // --- What the dialog does (acquire/tide_corr_dialog.h calls these) ----------------------
    //! Fills the texts shown when the dialog opens: the fixed correction, the offset and, in
    //! the view form, the current level, each with its unit.
    void InitDialogTexts();
    //! "Load data": loads the table for now and looks up the level; on success the level text
    //! shows it. Returns true on success.
    bool OnLoadData();
    //! "Browse...": asks for the tide file; a chosen path is kept and written to the profile.
    bool OnBrowse();
    //! A change of the tide-file field: kept and written to the profile at once.
    void OnTideFileChanged(const QString& path);
    //! What closing the dialog does, whichever way it closes: takes the fixed correction (mode 1)
    //! or the offset (mode 2) from its text (a text that is no number keeps the value in
    //! force); in mode 2 makes sure a table covers now, else says
    //! so and switches the correction off (mode 0).
    void OnClose();

    //! A value in metres as the dialog shows it: "%5.2f" of the metres or of the feet, 0.0049
    //! added away from zero, with the interface's decimal sign.
    static QString FormatValue(double metres, bool metric);
    //! A correction field's text (metres or feet, a decimal comma or point) in metres, rounded
    //! to whole centimetres; false when the text is no number.
    static bool ReadValue(const QString& text, bool metric, double* metres);
    //! Seconds since 1970 of a UTC date and time; months and days outside their range carry over.
    static int64_t UtcSeconds(int year, int month, int day, int hour, int minute);

private:
    struct TableReader;
    //! Opens the file and reads the first two data lines and the step; false with a message.
    bool ReadHead(TableReader& reader) const;
    //! Stores the first values from position P on; false when the file ends while skipping.
    bool StartAt(TableReader& reader, int64_t p);
    int Message(const QString& text) const;
    platform::Prompts& Prompts() const;
    platform::Clock& Clock() const;
    platform::Profile& Profile() const;

    platform::Prompts* m_prompts = nullptr;
    platform::Clock* m_clock = nullptr;
    platform::Profile* m_profile = nullptr;
};
