// Import readers of line-oriented logs: plain text or CSV soundings (latitude, longitude, depth),
// the two CSV exports of sonar logs (recognised by their first line), NMEA 0183 logs, and the
// binary sounding list (.dnd).
#pragma once

#include "acquire/import_context.h"
#include "platform/array.h"

#include <string_view>

namespace import {

//! Fills `positions` with the 0-based positions of the commas in `text` (emptied first) and
//! returns their number.
int FindCommas(CArray<int>& positions, std::string_view text);
//! The same for blanks.
int FindBlanks(CArray<int>& positions, std::string_view text);

//! One line of the sonar CSV export whose header begins with "UpperLimit". TRUE when it gave a
//! point; then `lat`, `lon`, `depth`, `attr` and `waterTemp` are set, and nothing else.
bool ParseSonarCsvLine(std::string_view line, CBvData& point);
//! One line of the export whose header begins with "Channel,Frequency,UpperLimit"; only lines
//! of the "Primary" channel give points.
bool ParseChannelCsvLine(std::string_view line, CBvData& point);

//! Text and CSV soundings, and the two sonar CSV exports.
ReadResult ReadTextSoundings(ImportContext& ctx);
//! An NMEA 0183 log: positions from the sentence of `NMEAImpPos`, depths from the sentence of
//! `NMEAImpSounder`; one point per depth sentence that follows a position.
ReadResult ReadNmeaLog(ImportContext& ctx);
//! The binary sounding list (.dnd), version 1.
ReadResult ReadDnd(ImportContext& ctx);

} // namespace import
