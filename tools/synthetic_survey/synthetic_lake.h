// A small lake with a known depth everywhere: a round basin with a shallow shelf along the
// shore, an island, and a patch of hard bottom. Positions are degrees; the lake is laid out in
// metres east and north of its centre.
#pragma once

namespace synthetic {

class SyntheticLake {
public:
    //! A lake `diameter` metres across, centred on the given position.
    explicit SyntheticLake(double diameter = 400.0, double centreLat = 58.25,
                           double centreLon = 11.95);

    //! Depth in metres, 0 on land.
    double DepthAt(double lat, double lon) const;
    //! Whether the position lies on the hard-bottom patch.
    bool IsHard(double lat, double lon) const;
    //! How far inside the hard patch, 0 at its edge and 1 at its centre (negative outside).
    double HardPatchDepth(double lat, double lon) const;

    double Diameter() const { return m_diameter; }
    double CentreLat() const { return m_lat0; }
    double CentreLon() const { return m_lon0; }
    double MaxDepth() const { return 22.0; }

    //! Metres east and north of the centre, and back.
    void ToLocal(double lat, double lon, double* east, double* north) const;
    void FromLocal(double east, double north, double* lat, double* lon) const;

private:
    double DepthAtLocal(double east, double north) const;

    double m_diameter;
    double m_lat0;
    double m_lon0;
    double m_metresPerDegreeLat;
    double m_metresPerDegreeLon;
};

} // namespace synthetic
