// A small lake with a known depth everywhere, shaped like a real one: an irregular shore with
// two bays and a point, an island, a shallow shelf along the shore that ends at a drop-off into
// a basin, an underwater hump on a patch of hard bottom. Positions are degrees; the lake is laid
// out in metres east and north of its centre, and every size scales with its `diameter` (the
// east-west extent of an even shore; the lake is about 0.7 of that from north to south).
#pragma once

#include <vector>

namespace synthetic {

struct LocalPoint {
    double east = 0.0;
    double north = 0.0;
};

class SyntheticLake {
public:
    //! A lake about `diameter` metres across, centred on the given position.
    explicit SyntheticLake(double diameter = 400.0, double centreLat = 58.25,
                           double centreLon = 11.95);

    //! Depth in metres, 0 on land.
    double DepthAt(double lat, double lon) const;
    double DepthAtLocal(double east, double north) const;
    //! Whether the position lies on the hard-bottom patch.
    bool IsHard(double lat, double lon) const;
    //! How far inside the hard patch, 0 at its edge and 1 at its centre (negative outside).
    double HardPatchDepth(double lat, double lon) const;

    double Diameter() const { return m_diameter; }
    double CentreLat() const { return m_lat0; }
    double CentreLon() const { return m_lon0; }
    //! The deepest water anywhere, and the depth of the shelf where the drop-off begins: the
    //! lake fills the default colour scale of 0 to 30 ft.
    double MaxDepth() const { return 9.0; }
    double ShelfDepth() const { return 2.0; }

    //! The shore of the lake and of the island, where the depth reaches 0, as closed polygons
    //! (first point not repeated) with a vertex every `spacing` metres or less, counter-clockwise
    //! on a north-up chart: the lake's water lies to the left, the island's land too.
    std::vector<LocalPoint> Shore(double spacing = 5.0) const;
    std::vector<LocalPoint> IslandShore(double spacing = 5.0) const;

    //! Metres east and north of the centre, and back.
    void ToLocal(double lat, double lon, double* east, double* north) const;
    void FromLocal(double east, double north, double* lat, double* lon) const;

private:
    double ShoreRadius(double angle) const;
    double IslandRadius(double angle) const;

    double m_diameter;
    double m_lat0;
    double m_lon0;
    double m_metresPerDegreeLat;
    double m_metresPerDegreeLon;
};

} // namespace synthetic
