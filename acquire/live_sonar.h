// The arithmetic of the Ethernet sonars' live frames, free of the chart view: the 2D sonar's
// depth (its own, or the bottom detector's after a run of frames without one), the smoothed
// hardness and vegetation energies, and the FV sonar's ping time from the unit's time stamps.
#pragma once

#include <cstdint>

class CEnetSonarBuffer;

namespace livesonar {

constexpr double kSampleDepth = 0.0195; //!< metres of range per sample byte (750 m/s x 26 us)
constexpr int kNoDepthFrames = 30;      //!< frames without depth that still give depth 0
constexpr double kMaxDepth = 800.0;     //!< [m] a usable depth lies strictly between 0 and this
constexpr int64_t kResyncMs = 1999;     //!< a time offset further off than this is taken anew

//! A smoothed bottom-type energy: the first value as computed, later ones 0.12 new + 0.88 old;
//! valid from the update after ten updates in a row.
struct SmoothedEnergy {
    double value = 0.0;
    int count = 0;
    int valid = 0;
    //! One frame's energy; a negative one (window of 10 samples or fewer) starts over.
    void Update(double energy);
    //! The value when valid, else -1000.
    double Sample() const { return valid ? value : -1000.0; }
};

//! The depth of the 2D frame the buffer reported last: the sonar's own, or 0 for the first 31
//! frames in a row without one and the bottom detector's from the 32nd on.
double FrameDepth(CEnetSonarBuffer& buffer);

//! The hardness and vegetation energies of the reported frame at `depth` with the gain of the
//! bottom-type settings.
void UpdateBottomType(CEnetSonarBuffer& buffer, double depth, bool saltWater, double globalGain);

//! The ping time of the reported FV frame of `type` (2 or 3) at local tick `tick`: type 2 follows
//! the unit's time stamp through the running offset, never going back; type 3 keeps the last.
uint32_t FvPingTime(CEnetSonarBuffer& buffer, int type, uint32_t tick);

//! The sample count c of the frame whose mark is `mark`, and its samples.
int FrameSamples(const uint8_t* data, int mark);
inline const uint8_t* SamplesAt(const uint8_t* data, int mark) {
    return data + mark + 13;
}

//! Links the reported FV frame behind the previous one and writes its ping time and 360 angle.
//! Returns the previous frame's mark (0 when there is none).
int StampFvFrame(CEnetSonarBuffer& buffer, uint32_t pingTime);

} // namespace livesonar
