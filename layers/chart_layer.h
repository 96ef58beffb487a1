// The chart-card layer drawn through the renderer library. So far the selected source, the
// settings load, the scene release and the shoreline queries of the map area; until the
// renderer bridge exists no scene can be made, so the shoreline queries find no card content.
//
// Threads: the map worker queries the shoreline while the user-interface thread draws through
// the same layer; every call takes m_mutex, and a shoreline query holds it (Lock()) throughout.
#pragma once

#include "layers/area_sources.h"

#include <QString>

#include <functional>
#include <mutex>
#include <set>

class CChartLayer : public CardShorelineSource {
public:
    int m_selectedSource = -1; //!< selected chart-card source, -1 none
    bool m_hasScene = false;   //!< a renderer scene exists
    QString m_cardPath;        //!< folder of the chart card's data files

    //! Loads the layer's settings. The layer has none of its own yet.
    void LoadSettings() {}
    //! Deletes the renderer scene.
    void DestroyScene() {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_hasScene = false;
    }

    std::unique_lock<std::recursive_mutex> Lock() override {
        return std::unique_lock<std::recursive_mutex>(m_mutex);
    }
    //! FALSE: there is no renderer bridge to make a scene with. After more than 9 failed
    //! attempts it stops trying.
    bool EnsureScene(const CKvrData& position) override;
    bool HasRegionalData() override;
    //! 20, 40 or 80 when the card folder holds "/mv20A.bin", "/mv40A.bin" or "/mv80A.bin"
    //! (the first found, in that order), else -1.
    int GetCardResolution() override;
    int SelectedSource() override;
    //! TRUE when the source is selected already; no other source can be added yet.
    bool SelectSource(int source) override;
    int PrepareShoreTiling(int scaleCode, double south, double north, double west,
                           double east) override;
    int ExtractShoreFromTile() override;
    int CollectShoreSegments(int pieceCount, int minPoints, CBvDataLev1Array& points,
                             CArray<int>& counts) override;

    //! A card was inserted: its data sources are picked up at the next scene set-up.
    void OnCardChanged() {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        ++m_cardChanges;
    }
    //! The card was removed: its data source is deselected.
    void RemoveCardSource() {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_selectedSource = -1;
        ++m_cardRemovals;
    }

    int m_cardChanges = 0;  //!< cards inserted since start
    int m_cardRemovals = 0; //!< cards removed since start

    // Writing the background image into the card's image layer (source 13). Until the
    // renderer bridge exists the card can take nothing: coverage checks and stores fail with 11
    // unless a test's hook stands in for them.
    std::set<int> m_setupFiles;        //!< sources whose setup file is on the card
    bool m_cardReadOnly = false;       //!< the card's write-protect latch is set
    std::function<int(const CKvrData&, int)> m_checkCoverageHook; //!< (area, source)
    std::function<int(const CKvrData&, int)> m_storeImageHook;    //!< (area, level)
    std::function<bool(int)> m_selectSourceHook; //!< whether another source can be selected
    //! The card's chart folder.
    QString ChartFolder() const { return m_cardPath; }
    bool HasSetupFile(int source) const { return m_setupFiles.count(source) != 0; }
    //! The write-protect latch, or a card folder that cannot be written.
    bool IsCardReadOnly() const;
    //! Makes `source` the selected one without a scene (while a store runs).
    void SetSelectedSource(int source) {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_selectedSource = source;
    }
    //! Whether `area` can be added to `source`: 11 failure, 13 card error, 14 outside the
    //! custom map, else success.
    int CheckAddCoverage(const CKvrData& area, int source) {
        return m_checkCoverageHook ? m_checkCoverageHook(area, source) : 11;
    }
    //! Stores the background image of `area` at `level` into the selected source; 11 failure.
    int StoreImage(const CKvrData& area, int level) {
        return m_storeImageHook ? m_storeImageHook(area, level) : 11;
    }
    //! The text shown for a failed card operation's result code.
    static QString ResultText(int code);

private:
    std::recursive_mutex m_mutex;
    int m_failedSceneAttempts = 0;
};
