// A recording stand-in for the renderer library: a ScenovarApi whose functions log their calls
// and arguments into one FakeScenovar, so the chart-card layer's calls can be checked without
// a renderer. One fake is active at a time (the functions are plain C pointers).
#pragma once

#include "layers/scenovar_api.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Supplies a table of C functions that stand in for the renderer: each works on the fake that
// Active() points at, most log their name, and the answers are ones the test set beforehand or
// fixed numbers. A test installs its fake before the layer makes a call and clears or replaces the
// pointer before that fake is destroyed, since nothing here owns it. The store functions share
// Store(), which records the call, reports progress once and then picks the result.
struct FakeScenovar {
    std::vector<std::string> calls; // function names in call order
    std::vector<std::string> added; // folders given to AddDataSource
    std::vector<int> removed;       // RemoveDataSource requests
    std::vector<float> scales;      // SetScaleUTMCorr scales
    // PrepareSLTiling overwrites this too, with its level and four doubles; storeArgs holds the
    // store calls alone.
    std::vector<double> args;       // the last store call's numeric arguments
    std::string storeFolder;        // and its folder
    int addResult = 0;
    bool eglWorks = true;
    int initResult = 0;
    float minScale = 1.0f;
    int width = 0, height = 0; // the scene size set
    // Copied from the scene size at each draw, so a later resize does not hide the size the last
    // frame was drawn at.
    int drawnWidth = 0, drawnHeight = 0;
    //! Fills the read-back (RGBA, bottom row first) of a w x h frame.
    std::function<void(uint8_t*, int, int)> paint;
    std::vector<std::vector<BRVLLPoint>> segments;
    int freed = 0;
    std::function<void()> onSegment; // runs inside GetShoreSegmentFromTile
    BRVProgressCallback lastCallback = nullptr;
    int storeResult = 0;
    int metricFlag = 1; // GetMetricEncodedFlag's answer
    //! When set, a store's result by its function name (else storeResult).
    std::function<int(const std::string&)> resultOf;
    std::vector<std::vector<double>> storeArgs; // every store call's arguments, in order

    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& c : calls) n += c == name;
        return n;
    }

    // Returns a reference so that a test can assign the pointer, as in Active() = &fake. It starts
    // null, and every table function except RemoveDataSource dereferences it without a check.
    static FakeScenovar*& Active() {
        static FakeScenovar* active = nullptr;
        return active;
    }

    // The table is filled by position, so the lambdas must keep the order of ScenovarApi's
    // members; the width and height getters, for one, would still compile if swapped. They capture
    // nothing, which is what lets them convert to C function pointers.
    static const ScenovarApi& Api() {
        static int sceneObject = 0, eglObject = 0;
        static const ScenovarApi api{
            [](HWND) -> void* {
                Log("initializeEGL");
                return F().eglWorks ? &eglObject : nullptr;
            },
            [](void*) { Log("terminateEGL"); },
            [](char* folder, int) {
                Log("AddDataSource");
                F().added.emplace_back(folder);
                return F().addResult;
            },
            [](int request) {
                // A layer that outlives the test's fake lets its sources go into nothing.
                if (!Active()) return 1;
                Log("RemoveDataSource");
                F().removed.push_back(request);
                return 1;
            },
            [](void*) { return Log("GetMetricEncodedFlag"), F().metricFlag; },
            [](void*) { Log("ClearTileCache"); },
            [](void*, double, double) { return Log("GetMinScale"), F().minScale; },
            [](int) -> void* { return Log("CreateScene"), &sceneObject; },
            [](void*, void*) { return Log("InitScene"), F().initResult; },
            [](void*) { return Log("DeleteScene"), 1; },
            [](void*) { return F().width; },
            [](void*) { return F().height; },
            [](void*, int w, int h) {
                Log("SetSceneHeightWidth");
                F().width = w;
                F().height = h;
                return 1;
            },
            [](void*) { Log("RefreshScene"); },
            [](void*, void* buffer) {
                Log("DrawScene2Buf");
                F().drawnWidth = F().width;
                F().drawnHeight = F().height;
                // The buffer must have room for four bytes a pixel: a 200 x 100 scene needs 80000.
                // Without paint it stays as the caller left it, and the draw still answers 1.
                if (F().paint) F().paint(static_cast<uint8_t*>(buffer), F().width, F().height);
                return 1;
            },
            [](void*, BRVLLEPoint*) { return Log("SetCameraPosition"), 1; },
            [](void*, double) { return Log("SetSwitchToLegacyScale"), 1; },
            [](void*, float scale, double, double) {
                Log("SetScaleUTMCorr");
                F().scales.push_back(scale);
                return 1;
            },
            [](void*, float, double, double) { return Log("SetRotationUTMCorr"), 1; },
            [](void*, float) { return Log("SetDepthColorFactor"), 1; },
            [](void*, int) { return Log("SaveShorelineInit"), 1; },
            [](void*, int level, double a, double b, double c, double d) {
                Log("PrepareSLTiling");
                F().args = {double(level), a, b, c, d};
                return 3;
            },
            [](void*) { return Log("ExtractSLDataFromTile"), 2; },
            [](void*, int i, int* count, int* flag) -> BRVLLPoint* {
                Log("GetShoreSegmentFromTile");
                // Runs before segments is read, so the hook can still change what this very call
                // returns. An index past the end then throws from at().
                if (F().onSegment) F().onSegment();
                *flag = 0;
                *count = static_cast<int>(F().segments.at(i).size());
                // The extra element keeps the allocation non-empty for a segment without points.
                // The caller owns the block and returns it through the next function, whose
                // delete[] must name the same element type as this new[].
                auto* block = new BRVLLPoint[F().segments[i].size() + 1];
                std::memcpy(block, F().segments[i].data(),
                            F().segments[i].size() * sizeof(BRVLLPoint));
                return block;
            },
            [](void* block) {
                // Comparing this with the count of GetShoreSegmentFromTile calls shows whether the
                // blocks handed out came back.
                ++F().freed;
                delete[] static_cast<BRVLLPoint*>(block);
            },
            [](void*, double n, double w, double s, double e, int a, char* folder,
               BRVProgressCallback cb, unsigned char*, int margin, bool flag) {
                // The numbers are recorded as doubles in signature order and read by index: margin
                // is at 5, and flag, as 0 or 1, at 6.
                return Store("CheckAddCustomCoverage", folder, cb,
                             {n, w, s, e, double(a), double(margin), double(flag)});
            },
            [](void*, int n, int**, double lat, double lon, int a, int b, int c, int d, int e,
               float f, char* folder, BRVProgressCallback cb, unsigned char*, int g, int h) {
                // The float f, at index 8, widens exactly, so a recorded 0.1f equals 0.1f but not
                // the double 0.1.
                return Store("StoreNewGridData", folder, cb,
                             {double(n), lat, lon, double(a), double(b), double(c), double(d),
                              double(e), f, double(g), double(h)});
            },
            [](void*, int n, int**, double lat, double lon, int a, int b, int c, int d, int e,
               char* folder, BRVProgressCallback cb, int f, int g, unsigned char*, unsigned char*,
               int h) {
                return Store("StoreNewBTGridData", folder, cb,
                             {double(n), lat, lon, double(a), double(b), double(c), double(d),
                              double(e), double(f), double(g), double(h)});
            },
            [](void*, int n, int m, unsigned char**, double lat, double lon, int a, int b, int c,
               int d, int e, char* folder, BRVProgressCallback cb, int f, double g, double h,
               unsigned char*, unsigned char*, int i) {
                // With m in second place, lat is at index 2 here, not at 1 as in the two grid
                // stores above.
                return Store("StoreNewFVGridData", folder, cb,
                             {double(n), double(m), lat, lon, double(a), double(b), double(c),
                              double(d), double(e), double(f), g, h, double(i)});
            },
            [](void*, int n, int**, double lat, double lon, int a, int b, int c, int d, float e,
               char* folder, BRVProgressCallback cb, unsigned char*, int f, double*) {
                return Store("StoreNewCTextData", folder, cb,
                             {double(n), lat, lon, double(a), double(b), double(c), double(d), e,
                              double(f)});
            },
            [](void*, double n, double w, double s, double e, int a, int b, int c, char* folder,
               BRVProgressCallback cb, BRVImageTileCallback, unsigned char*, int d) {
                // The image tile callback is neither kept nor called, so a store pulls no pixels
                // through it.
                return Store("StoreNewImgData", folder, cb,
                             {n, w, s, e, double(a), double(b), double(c), double(d)});
            },
        };
        return api;
    }

private:
    static FakeScenovar& F() { return *Active(); }
    static void Log(const char* name) { F().calls.emplace_back(name); }
    static int Store(const char* name, const char* folder, BRVProgressCallback cb,
                     std::vector<double> args) {
        Log(name);
        F().storeFolder = folder;
        // Copied, because the next line moves the vector away.
        F().args = args;
        F().storeArgs.push_back(std::move(args));
        F().lastCallback = cb;
        // Comes after the recording and before the result is chosen, so a callback finds this call
        // in the log and can still change its outcome.
        if (cb) cb(10, 5);
        return F().resultOf ? F().resultOf(name) : F().storeResult;
    }
};

} // namespace testsupport
