// Lake information lists built from the lake lists ("lakelist.txt") of the registered sources,
// and the county gazetteer that gives a lake's state.
//
// A lake list is tab-separated text. In a tile folder the first line is a header; in a chart
// store the first line holds the number of lakes and the second is a header. Store lines carry
// two more fields than folder lines, so one datum sits at different field numbers in the two
// forms.
#pragma once

#include "scenovar/scene/scenovar.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace scenovar {

//! Longest lake line kept; the rest of a longer line is dropped.
constexpr int kMaxLakeLine = 255;
constexpr int kLakeIdBytes = 256;
constexpr int kLakeNameBytes = 64;
constexpr int kLakeCountyBytes = 36;
constexpr int kLakeStateBytes = 3;
constexpr int kLakeCodeBytes = 3;

enum LakeLineForm : uint8_t { kStoreLine = 0, kFolderLine = 1 };

// Field readers: each skips the datum's number of tabs in the line's form and gives 0 or an
// empty text when the line has fewer fields.
std::string LakeId(std::string_view line, int form);
std::string LakeName(std::string_view line, int form);
std::string LakeCounty(std::string_view line, int form);
std::string LakeCode(std::string_view line, int form);
double LakeLatitude(std::string_view line, int form);
double LakeLongitude(std::string_view line, int form);
int LakeIntField5(std::string_view line, int form);  // first integer value
int LakeIntField6(std::string_view line, int form);  // second
int LakeIntField7(std::string_view line, int form);  // third
int LakeIntField8(std::string_view line, int form);  // fourth (store lines only)
int LakeIntField10(std::string_view line, int form); // fifth (store lines only)
float LakeRealValue(std::string_view line, int form);

//! The pixel distance (level 20, truncated) from (px, py) to the lake, and whether it lies
//! within `limit` pixels.
bool LakeWithinDistance(std::string_view line, int form, int px, int py, double limit, int* pixels);

//! The state code of the nearest county of that name (case counts), or "".
std::string LookupCounty(const char* county, double latitude, double longitude);

//! The line of the lake with this id (case ignored) in the current chart store's lake list;
//! false when there is none.
bool FindLakeInStore(const char* lakeId, std::string* line);

//! Builds the list (a malloc block, freed by BRV3dlibFree); null when it cannot be allocated.
void* BuildLakeInfoList(int codeFilter, int sortMode, const BRVLLPoint* position, int radius);
int LakeInfoCount(const void* list);
//! Fills the outputs of entry `index`; 1 when filled, 0 when the index or lake is unknown.
int GetLakeInfoEntry(const void* list, int index, char* lakeId, char* name, char* county,
                     char* countyState, char* lakeCode, BRVLLBounds* values12, BRVLLPoint* centre,
                     float* realValue, int* value5, int* value3, int* value4, int* distance);

} // namespace scenovar
