// The chart-card layer drawn through the renderer library. So far only what the chart view's
// life cycle needs: the selected source, the settings load and the scene release.
#pragma once

class CChartLayer {
public:
    int m_selectedSource = -1; //!< selected chart-card source, -1 none
    bool m_hasScene = false;   //!< a renderer scene exists

    //! Loads the layer's settings. The layer has none of its own yet.
    void LoadSettings() {}
    //! Deletes the renderer scene.
    void DestroyScene() { m_hasScene = false; }
    //! A card was inserted: its data sources are picked up at the next scene set-up.
    void OnCardChanged() { ++m_cardChanges; }
    //! The card was removed: its data source is deselected.
    void RemoveCardSource() {
        m_selectedSource = -1;
        ++m_cardRemovals;
    }

    int m_cardChanges = 0;  //!< cards inserted since start
    int m_cardRemovals = 0; //!< cards removed since start
};
