// Data sources and lake lists through the library's C interface, on folders written byte by byte.
#include "scenovar/scene/scenovar.h"

#include "support/chart_folder_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// The base chart every test starts from as source 0.
const std::string& BaseFolder() {
    static TempDir dir;
    static const std::string path =
        MakeTileFolder(dir.path(), "base/Brevantix", 0, {scenovar::kMarkerIsotrace});
    return path;
}

int Add(const std::string& path, int code = 1) {
    std::vector<char> text(path.begin(), path.end());
    text.push_back('\0');
    return BRV3dlibAddDataSource(text.data(), code);
}

class DataSources : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty table (request -1 drops every source), then the base chart as source 0,
        // whatever other tests of the run registered.
        BRV3dlibRemoveDataSource(-1);
        ASSERT_EQ(Add(BaseFolder()), 0);
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { BRV3dlibRemoveDataSource(11); }

    //! A new tile folder "<n>/Brevantix" in the test's folder.
    std::string Folder(int n, int zone = 33) {
        return MakeTileFolder(m_dir.path(), QString::number(n) + "/Brevantix", zone);
    }
    //! Adds tile folders until `count` more are registered.
    void AddFolders(int first, int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(Add(Folder(first + i)), 0) << i;
    }

    TempDir m_dir;
};

TEST_F(DataSources, AddingRefusesFullTablesLongPathsAndDamagedFolders) {
    // A registered path is refused, source 0's as well as a later one's (byte for byte).
    EXPECT_EQ(Add(BaseFolder()), 1);
    const std::string first = Folder(1);
    EXPECT_EQ(Add(first), 0);
    EXPECT_EQ(Add(first), 1);

    // A path over 256 characters is refused rather than cut to another folder.
    EXPECT_EQ(Add("/" + std::string(289, 'a') + "/Brevantix"), 2);

    // A chart store without its marker file is refused, and tried again by a later add.
    const std::string store = MakeChartStore(m_dir.path(), "store", false);
    EXPECT_EQ(Add(store), 2);
    WriteBytes(QString::fromStdString(store + "/bvinit.bin"), StoreMarkerBytes());
    EXPECT_EQ(Add(store), 0);
    // A wrong marker value is refused.
    const std::string wrong = MakeChartStore(m_dir.path(), "wrong", false);
    WriteBytes(QString::fromStdString(wrong + "/bvinit.bin"),
               StoreMarkerBytes(scenovar::kChartStoreMarker16, scenovar::kChartStoreMarker32,
                                scenovar::kChartStoreMarkerReal + 0.3));
    EXPECT_EQ(Add(wrong), 2);

    // Tile folders: a missing setup file and more than 20 levels are refused.
    EXPECT_EQ(Add(m_dir.path().toStdString() + "/none/Brevantix"), 2);
    std::vector<TestGridLevel> many(21, FourLevels()[0]);
    EXPECT_EQ(Add(MakeTileFolder(m_dir.path(), "many/brevantix", 33, {}, many)), 2);

    // Three sources counted so far (base, folder 1, store): five more fill the table.
    AddFolders(10, 5);
    EXPECT_EQ(Add(Folder(20)), 1);
}

TEST_F(DataSources, TileFolderNamesAreTheSlashAndEightCharacters) {
    const struct {
        const char* name;
        int want;
    } cases[] = {{"a/BREVANTIX2", 0},
                 {"b/brevantiq", 0},
                 {"c/Brevanti", 0},
                 {"e/Brevant", 2},
                 {"d/Brevantix/", 2}};
    for (const auto& c : cases) {
        // Every case holds a valid tile folder; only the name decides how it is read.
        const std::string path = MakeTileFolder(m_dir.path(), c.name, 33);
        EXPECT_EQ(Add(path), c.want) << c.name;
    }
}

TEST_F(DataSources, RemovalKeepsSourceZeroAndReopensTileFolders) {
    AddFolders(1, 7);
    EXPECT_EQ(Add(Folder(8)), 1);
    EXPECT_EQ(BRV3dlibRemoveDataSource(11), 1);
    // Exactly source 0 is left: seven more fit, the eighth does not.
    AddFolders(11, 7);
    EXPECT_EQ(Add(Folder(18)), 1);

    // A smaller request re-opens the tile folders; one that vanished is freed.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Folder(13) + "/setup.bin")));
    EXPECT_EQ(BRV3dlibRemoveDataSource(1), 1);
    EXPECT_EQ(Add(Folder(21)), 0);
    EXPECT_EQ(Add(Folder(22)), 1);
}

TEST_F(DataSources, CapabilityFlagsOfASceneAndOfTheCard) {
    std::string card = BaseFolder() + "/";
    EXPECT_EQ(BRV3dlibIsChipISRCompatible(card.data()), 1);
    std::string bare = BaseFolder();
    EXPECT_EQ(BRV3dlibIsChipISRCompatible(bare.data()), 0);
    EXPECT_EQ(BRV3dlibIsChipISRCompatible(nullptr), 0);

    void* scene = BRV3dlibCreateScene(4);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(BRV3dlibIsISRCompatible(scene), 1); // a new scene works on source 0
    EXPECT_EQ(BRV3dlibGetMetricEncodedFlag(scene), 0);
    EXPECT_EQ(BRV3dlibIsISRCompatible(nullptr), 0);
    EXPECT_EQ(BRV3dlibGetMetricEncodedFlag(nullptr), 0);
    EXPECT_EQ(BRV3dlibLegacyGetNearestScale(nullptr, 12.5), 0.0);
    BRV3dlibDeleteScene(scene);
}

TEST_F(DataSources, NearestScaleOfALegacyScene) {
    void* legacy = BRV3dlibCreateScene(4);
    void* flat = BRV3dlibCreateScene(0);
    ASSERT_NE(legacy, nullptr);
    ASSERT_NE(flat, nullptr);
    // Levels 100, 50, 20, 10.
    const struct {
        double scale, want;
    } cases[] = {{150.0, 150.0}, {100.0, 100.0}, {75.0, 50.0}, {80.0, 100.0},
                 {35.0, 20.0},   {40.0, 50.0},   {20.0, 20.0}, {5.0, 10.0}};
    for (const auto& c : cases)
        EXPECT_EQ(BRV3dlibLegacyGetNearestScale(legacy, c.scale), c.want) << c.scale;
    EXPECT_EQ(BRV3dlibLegacyGetNearestScale(flat, 35.0), 35.0);
    BRV3dlibDeleteScene(legacy);
    BRV3dlibDeleteScene(flat);
}

// Lake lists of a tile folder (slot 1) and a chart store (slot 2).
class LakeLists : public DataSources {
protected:
    void SetUp() override {
        DataSources::SetUp();
        const std::string folder = Folder(1);
        WriteBytes(
            QString::fromStdString(folder + "/lakelist.txt"),
            TextBytes("Name\tCounty\tLat\tLon\tA\tB\tC\tCode\r\n"
                      "Lake Oswego\tClackamas\t45.41\t-122.70\t10\t20\t30\tSR\tx\tx\tx\t1.5\r\n"
                      "Blue Lake\tMultnomah\t45.55\t-122.45\t11\t21\t31\tnc\n"
                      "Alpha Pond\tWashington\t45.5\t-122.7\t12\t22\t32\tPM\n"
                      "ALPHA POND\tLane\t45.55\t-122.45\t13\t23\t33\tpm\n"));
        const std::string store = MakeChartStore(m_dir.path(), "store");
        WriteBytes(QString::fromStdString(store + "/lakelist.txt"),
                   TextBytes("2\nId\tName\tCounty\tLat\tLon\tA\tB\tC\tD\tCode\tE\n"
                             "31415926\tZed Lake\tUnknownia\t44.0\t-121.0\t1\t2\t3\t4\tsr\t5\n"
                             "CD000001\talpha pond\tMarion\t45.0\t-123.0\t6\t7\t8\t9\tXX\t10\n"));
        ASSERT_EQ(Add(folder), 0);
        ASSERT_EQ(Add(store), 0);
    }

    struct Entry {
        char id[256] = "unset", name[64] = "unset", county[36] = "unset", state[3] = "u",
             code[3] = "u";
        BRVLLBounds values{-1, -1};
        BRVLLPoint centre{-1, -1};
        float real = -1;
        int v5 = -1, v3 = -1, v4 = -1, miles = -1;
        int rc = -1;
    };
    static Entry Get(void* list, int i, const char* lookupId = nullptr) {
        Entry e;
        if (lookupId) std::strcpy(e.id, lookupId);
        e.rc = BRV3dlibGetLakeInfo(list, i, e.id, e.name, e.county, e.state, e.code, &e.values,
                                   &e.centre, &e.real, &e.v5, &e.v3, &e.v4, &e.miles);
        return e;
    }
    static std::vector<std::string> Names(void* list, bool byCounty = false) {
        std::vector<std::string> out;
        for (int i = 0; i < BRV3dlibLakeInfoCount(list); ++i) {
            const Entry e = Get(list, i);
            out.push_back(byCounty ? e.county : e.name);
        }
        return out;
    }
};

TEST_F(LakeLists, CodeFiltersAndSortOrders) {
    using V = std::vector<std::string>;
    const struct {
        int filter, sort;
        V names;
        bool byCounty = false;
    } cases[] = {
        {0, 0, {"Lake Oswego", "Blue Lake", "Alpha Pond", "ALPHA POND", "Zed Lake", "alpha pond"}},
        {2, 0, {"Lake Oswego", "Alpha Pond", "ALPHA POND", "Zed Lake", "alpha pond"}},
        {3, 0, {"Lake Oswego", "Zed Lake"}},
        {1, 0, {"Alpha Pond", "ALPHA POND"}},
        // By the first field (a store line's is its id); a later equal text goes first.
        {0, 1, {"Zed Lake", "ALPHA POND", "Alpha Pond", "Blue Lake", "alpha pond", "Lake Oswego"}},
        // By the second field: a folder line's county, a store line's name (shown by county:
        // "alpha pond" of Marion first, "Zed Lake" of Unknownia last).
        {0, 3, {"Marion", "Clackamas", "Lane", "Multnomah", "Washington", "Unknownia"}, true},
    };
    for (const auto& c : cases) {
        void* list = BRV3dlibInitLakeInfo(c.filter, c.sort, nullptr, 0);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Names(list, c.byCounty), c.names) << c.filter << " " << c.sort;
        BRV3dlibDeleteLakeInfo(list);
    }
}

TEST_F(LakeLists, DistancesAndTheRadius) {
    BRVLLPoint portland{45.5, -122.7};
    // Radius 0 filters nothing and gives distances 0.
    void* all = BRV3dlibInitLakeInfo(0, 2, &portland, 0);
    ASSERT_EQ(BRV3dlibLakeInfoCount(all), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Get(all, i).miles, 0);
    BRV3dlibDeleteLakeInfo(all);

    void* near = BRV3dlibInitLakeInfo(0, 2, &portland, 12000);
    EXPECT_EQ(Names(near), (std::vector<std::string>{"Alpha Pond", "Lake Oswego"}));
    EXPECT_EQ(Get(near, 0).miles, 0);
    EXPECT_EQ(Get(near, 1).miles, 6); // 10 km
    BRV3dlibDeleteLakeInfo(near);

    // Sorted by distance, equal distances in file order.
    void* wide = BRV3dlibInitLakeInfo(0, 2, &portland, 1000000);
    EXPECT_EQ(Names(wide), (std::vector<std::string>{"Alpha Pond", "Lake Oswego", "Blue Lake",
                                                     "ALPHA POND", "alpha pond", "Zed Lake"}));
    BRV3dlibDeleteLakeInfo(wide);
}

TEST_F(LakeLists, EntryFieldsOfBothFormsAndTheCountyState) {
    void* list = BRV3dlibInitLakeInfo(0, 0, nullptr, 0);
    ASSERT_EQ(BRV3dlibLakeInfoCount(list), 6);

    const Entry oswego = Get(list, 0);
    EXPECT_EQ(oswego.rc, 1);
    EXPECT_STREQ(oswego.id, "");
    EXPECT_STREQ(oswego.name, "Lake Oswego");
    EXPECT_STREQ(oswego.county, "Clackamas");
    EXPECT_STREQ(oswego.state, "OR");
    EXPECT_STREQ(oswego.code, "SR");
    EXPECT_EQ(oswego.values.first, 10);
    EXPECT_EQ(oswego.values.second, 20);
    EXPECT_EQ(oswego.v3, 30);
    EXPECT_EQ(oswego.v4, 0);
    EXPECT_EQ(oswego.v5, 0);
    EXPECT_FLOAT_EQ(oswego.real, 1.5f);
    EXPECT_DOUBLE_EQ(oswego.centre.latitude, 45.41);
    EXPECT_DOUBLE_EQ(oswego.centre.longitude, -122.70);

    // "Washington" near Portland is the Oregon county.
    EXPECT_STREQ(Get(list, 2).state, "OR");

    const Entry zed = Get(list, 4);
    EXPECT_STREQ(zed.id, "31415926");
    EXPECT_STREQ(zed.name, "Zed Lake");
    EXPECT_STREQ(zed.state, ""); // not a county
    EXPECT_STREQ(zed.code, "sr");
    EXPECT_EQ(zed.values.first, 1);
    EXPECT_EQ(zed.values.second, 2);
    EXPECT_EQ(zed.v3, 3);
    EXPECT_EQ(zed.v4, 4);
    EXPECT_EQ(zed.v5, 5);
    EXPECT_FLOAT_EQ(zed.real, 31415926.0f);

    // An index equal to the count fills nothing.
    const Entry none = Get(list, 6);
    EXPECT_EQ(none.rc, 0);
    EXPECT_STREQ(none.name, "unset");
    EXPECT_EQ(none.miles, -1);
    BRV3dlibDeleteLakeInfo(list);

    // Without a list, a lake is read by its id from the current chart store's list.
    const Entry byId = Get(nullptr, 0, "cd000001");
    EXPECT_EQ(byId.rc, 1);
    EXPECT_STREQ(byId.name, "alpha pond");
    EXPECT_STREQ(byId.county, "Marion");
    EXPECT_STREQ(byId.state, "OR");
    EXPECT_EQ(byId.miles, 0);
    EXPECT_EQ(byId.v5, 10);
    EXPECT_EQ(Get(nullptr, 0, "NOSUCH00").rc, 0);
    EXPECT_EQ(BRV3dlibLakeInfoCount(nullptr), 0);
}

TEST_F(LakeLists, RemovedSourcesListNoLakes) {
    BRV3dlibRemoveDataSource(11);
    // Their folders and lake lists are still there.
    void* list = BRV3dlibInitLakeInfo(0, 0, nullptr, 0);
    EXPECT_EQ(BRV3dlibLakeInfoCount(list), 0);
    BRV3dlibDeleteLakeInfo(list);
    EXPECT_EQ(Get(nullptr, 0, "CD000001").rc, 0);
}

} // namespace
