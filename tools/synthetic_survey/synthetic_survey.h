// A synthetic survey of a SyntheticLake: the same boat path written as a sonar recording (.DAT
// header and channel files B001.SON at 200 kHz and B000.SON at 83 kHz) and as an NMEA 0183 log.
// Every written sounding is the lake's depth at the position the written coordinates stand for
// (integer Mercator metres, or ddmm.mmmm text), so an import of the files differs from the lake
// only by the 0.1 m step of the records. Test support only.
#pragma once

#include "byte_writers.h"
#include "synthetic_lake.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace synthetic {

struct SurveyOptions {
    double size = 400.0;             //!< lake diameter [m]
    uint32_t seed = 1;               //!< moves the survey lines a little
    SonLayout layout = kSon67;       //!< record-header layout of the channel files
    bool littleEndianHeader = false; //!< byte order of the .DAT header
    std::size_t count = 0;           //!< pings (or fixes); 0: one pass over the lake
    uint32_t startTime = 1686816000; //!< 2023-06-15 08:00:00 UTC
    int trailerEvery = 7;            //!< every n-th ping: wrong header depth, true trailer depth
    int intervalMs = 250;            //!< ping interval of recordings (NMEA logs: 1 s)
    int samples = 0;                 //!< samples per ping; 0: enough for the deepest water
    bool lowBeam = true;             //!< also write B000.SON (83 kHz)
    double depthNoise = 0.0;         //!< each sounding off the lake by up to this much [m]
};

//! The survey of the shipped sample chart and demo replay: the default lake, a little noise
//! on the depths.
SurveyOptions SampleSurvey();

//! One written sounding and the truth at the position the file stands for.
struct Sounding {
    double lat = 0.0;
    double lon = 0.0;
    double depth = 0.0; //!< the lake's depth there [m], with the survey's noise
    int64_t timeMs = 0;
    bool hard = false;
    bool trailer = false;  //!< the header depth is wrong; the trailer holds the true depth
    bool straight = false; //!< demo log: taken between two fixes 1 s apart on a survey line
};

//! The lake of a survey.
SyntheticLake LakeFor(const SurveyOptions& options);

//! The soundings of the recording, in ping order.
std::vector<Sounding> RecordingSoundings(const SurveyOptions& options);
//! The 200 kHz (or 83 kHz) ping of one sounding.
SonPing MakeSonPing(const Sounding& s, int32_t frequency, const SurveyOptions& options);

//! Writes `folder`/`name`.DAT and `folder`/`name`/B001.SON and B000.SON. False with `error`.
bool WriteRecording(const QString& folder, const QString& name, const SurveyOptions& options,
                    QString* error = nullptr);

//! The NMEA log of the survey at 1 Hz: GPGGA then SDDBT per fix, with valid checksums; the
//! truth of each fix goes to `truth` when given.
std::string NmeaLog(const SurveyOptions& options, std::vector<Sounding>* truth = nullptr);
bool WriteNmeaLog(const QString& path, const SurveyOptions& options, QString* error = nullptr);

//! The demo log of the survey (the program's .add replay files): a GPGGA fix every second and
//! three SDDBT depths between each two fixes, an YXMTW water temperature every tenth fix, each
//! sentence with a valid checksum and followed by its time line "$TIME<ms>,". A depth's truth is
//! the lake at the point its time reaches on the straight way between the written fixes around
//! it (as the live position handler places it); the depths go to `truth` when given, with the
//! time of their time line as `timeMs`.
std::string DemoLog(const SurveyOptions& options, std::vector<Sounding>* truth = nullptr);
bool WriteDemoLog(const QString& path, const SurveyOptions& options, QString* error = nullptr);

} // namespace synthetic
