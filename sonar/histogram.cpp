// The side-scan histogram's counting and automatic levels.
#include "sonar/side_scan.h"

#include <algorithm>
#include <cmath>

bool CHistogram::CountImage(const std::vector<std::vector<uint8_t>>& rows, int n, bool scale) {
    m_counts.fill(0);
    m_zeroCount = 0;
    const int rowCount = std::min<int>(std::max(n, 0), static_cast<int>(rows.size()));
    for (int i = 0; i < rowCount; ++i) {
        const std::vector<uint8_t>& row = rows[i];
        const int columns = std::min<int>(n, static_cast<int>(row.size()));
        for (int j = 0; j < columns; ++j) ++m_counts[row[j]];
    }
    m_zeroCount = m_counts[0];
    m_counts[0] = 0;
    const bool any = std::any_of(m_counts.begin(), m_counts.end(), [](int64_t c) { return c > 0; });
    if (scale) {
        const int64_t largest = *std::max_element(m_counts.begin() + 2, m_counts.end());
        if (largest > 0)
            for (int64_t& c : m_counts) c = kBarHeight * c / largest;
    }
    return any;
}

bool CHistogram::AutoLevels() {
    int64_t total = 0;
    for (int v = 2; v <= 255; ++v) total += m_counts[v];
    const int64_t tail = total / 40;
    int low = -1;
    int64_t sum = 0;
    for (int v = 2; v <= 255 && low < 0; ++v) {
        sum += m_counts[v];
        if (sum > tail) low = v;
    }
    int high = -1;
    sum = 0;
    for (int v = 255; v >= 2 && high < 0; --v) {
        sum += m_counts[v];
        if (sum > tail) high = v;
    }
    if (low < 0 || high < 0 || high < low) return false;
    const int lowMarker = low - 25;
    const int highMarker = high + 25;
    m_sensitivity = std::clamp(101 - (lowMarker + highMarker) / 4, 0, 100);
    const double ratio = static_cast<double>(lowMarker + highMarker) / (highMarker - lowMarker);
    m_contrast = std::clamp(static_cast<int>(std::trunc(std::log(ratio) * 25 + 50.5)), 0, 100);
    return true;
}
