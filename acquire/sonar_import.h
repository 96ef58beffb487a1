// Import readers of sonar logs: a recording's sonar channel file (.SON, also reached through the
// recording's .dat) and XTF logs. The channel reader also derives per ping the first-echo and
// second-window energies of the 200 kHz beam, from which the hardness and vegetation of every
// sounding follow.
#pragma once

#include "acquire/import_context.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace import {

//! Text of "Wrong beam!" (string 10043): a channel that is not the 200 kHz beam.
extern const char* const kWrongBeamMessage;
//! A channel file of the old format without depths.
extern const char* const kOldSonarFormatMessage;

//! The two energies of one 200 kHz ping; -1 where a window is too small.
struct PingEnergies {
    double firstEcho = -1.0;
    double secondWindow = -1.0;
};

//! Energies of a ping of `count` sample bytes (eighths of a decibel) at the depth `depth` metres,
//! with the time-varied gain of salt or fresh water and the bottom-type gain (1.0 = neutral).
//! Window indices are clamped to the block, so any depth, even a non-finite one, is safe.
PingEnergies ComputePingEnergies(const uint8_t* samples, int count, double depth, bool saltWater,
                                 double globalGain);

//! Hardness and vegetation of each point: the mean of the positive energies among the 23 points
//! around it, when its own energy is positive and at least 3 values enter the mean. Points
//! without a value keep theirs. The lists hold one value per point, in the points' order.
void ApplyBottomTypeMeans(CBvDataArray& points, const std::vector<double>& firstEcho,
                          const std::vector<double>& secondWindow);

//! The channel file that a recording's .dat stands for: B001.SON (the 200 kHz beam) in the folder
//! named like the .dat file; when other beams are allowed and that file is missing, B000.SON.
//! Names are matched ignoring letter case; with neither file found, the B001.SON path.
QString RecordingChannelPath(const QString& datPath, bool allowOtherBeams);

//! A sonar channel file; the hardness and vegetation of its points are filled from the energies
//! before it returns. A file shorter than its first ping's header gives nothing and says why (the
//! next file follows); EndCommand (after its message) for the old format without depths and,
//! unless non-200 kHz channels are allowed, for a channel of another frequency. A short or
//! malformed record ends the file with the points before it, and the report says where.
ReadResult ReadSonarChannel(ImportContext& ctx);

//! An XTF log: one point per ping from the ping header, two channels of one-byte samples.
ReadResult ReadXtf(ImportContext& ctx);

} // namespace import
