// A side-looking survey for the side-imaging tests and benchmarks: a boat running north over a
// flat lake bottom, written as a recording with its two side-looking channel files (B002.SON
// port, B003.SON starboard) and as an XTF log with 1- or 2-byte samples. Each ping shows the
// water column, the bottom from its slant range on, and a target with its shadow on both
// sides. Test support only.
#pragma once

#include "byte_writers.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace synthetic {

struct SideScanOptions {
    int pings = 40;
    int samples = 400;            //!< per channel and ping
    int32_t frequency = 455000;   //!< 455 or 800 kHz beams; 200 kHz makes a wrong beam
    SonLayout layout = kSon67;
    int stbdLead = 0;             //!< B003 begins with this many earlier records
    int unpositionedFrom = -1;    //!< first ping of a stretch without position (-1 none)
    int unpositionedCount = 0;
    int trailerEvery = 0;         //!< every n-th ping carries the corrected-depth trailer
    double lat = 57.3;            //!< first ping
    double lon = 11.8;
    double metresPerPing = 0.5;   //!< northward
    int intervalMs = 200;
    double depth = 4.0;           //!< the bottom [m]
    bool writeStbd = true;        //!< write B003.SON
    int targetPing = 20;          //!< the target passes abeam here (-1 none)
    double targetRange = 6.0;     //!< its slant range [m]
};

//! The record of ping i of one side (0 port, 1 starboard) in the channel files.
SonPing SideScanPing(const SideScanOptions& o, int i, int side);
//! The whole channel file of a side; starboard begins with its `stbdLead` records.
Bytes SideScanChannel(const SideScanOptions& o, int side);
//! Writes `folder`/`name`.DAT and `folder`/`name`/B002.SON (and B003.SON). False with `error`.
bool WriteSideScanRecording(const QString& folder, const QString& name, const SideScanOptions& o,
                            QString* error = nullptr);
//! The survey as an XTF log: a file header naming no sonar, both channels per packet at
//! `bytesPerSample` (2-byte samples are the 1-byte levels x 32), positions as stored.
Bytes SideScanXtf(const SideScanOptions& o, int bytesPerSample);
//! The echo level of sample k of ping i on a side (what the channel files hold).
uint8_t SideScanLevel(const SideScanOptions& o, int i, int side, int k);

} // namespace synthetic
