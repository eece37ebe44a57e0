// Model files made by a small encoder: record layouts per flag, numbers,
// bounds, and a table of damaged files that must be refused cleanly.
#include "engine/graphics/model.h"
#include "engine/graphics/object3d.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Math::Vector3D;

// One vertex as the encoder writes it: u and v are written only with the texture flag, and the
// normal only with the normal flag.
struct Record {
    Vector3D position;
    float u = 0, v = 0;
    Vector3D normal;
};

// Writes a value as 7 bytes. The first is '-' or '+'. Then come the integer part and the fraction
// times 1e7, each as its low three bytes, high byte first. Example: -0.125 gives '-', three zero
// bytes, then 1250000 in three bytes.
std::string number(double value)
{
    const double magnitude = std::fabs(value);
    const uint32_t integer = uint32_t(magnitude);
    // This rounds instead of truncating. -0.9999999f widens to 0.99999988..., so the scaled
    // fraction 9999998.8 becomes 9999999 and not 9999998.
    const uint32_t fraction = uint32_t(std::lround((magnitude - integer) * 1e7));
    std::string out(1, value < 0 ? '-' : '+');
    for (uint32_t part : {integer, fraction})
        for (int shift : {16, 8, 0})
            out += char(part >> shift);
    return out;
}

// 21 bytes: x, y and z in turn.
std::string vector(const Vector3D& v) { return number(v.x) + number(v.y) + number(v.z); }

// A model file; the unread third texture number is filled with 'X' bytes.
std::string encode(uint8_t flags, const std::vector<Record>& records, uint32_t count)
{
    // Header: the magic, one flags byte, then the record count as four bytes, high byte first.
    std::string file = Model::kMagic;
    file += char(flags);
    for (int shift : {24, 16, 8, 0})
        file += char(count >> shift);
    // Each record is tag 'v' plus a position (22 bytes). It gains 21 bytes for texture numbers and
    // 21 for a normal when those flags are set, giving 22, 43 or 64.
    for (const Record& r : records) {
        file += 'v' + vector(r.position);
        if (flags & Model::kFlagTexCoords)
            file += number(r.u) + number(r.v) + std::string(7, 'X');
        if (flags & Model::kFlagNormals)
            file += vector(r.normal);
    }
    return file;
}

// Writes the true count; the other overload lets a test claim a count that doesn't match the
// records.
std::string encode(uint8_t flags, const std::vector<Record>& records)
{
    return encode(flags, records, uint32_t(records.size()));
}

// Each position, texture pair and normal differs between records, so a field read from the wrong
// place shows.
const std::vector<Record> kTriangle = {
    {{-1, 0, 0}, 0.25f, 0.5f, {1, 0, 0}},
    {{3, 2, 0}, 1, 0, {0, 1, 0}},
    {{0, 0, 5}, 0, 1, {0, 0, -1}},
};

// parseModel reads from bytes in memory, so damaged files need no disk.
bool parse(Object3D& o, const std::string& file)
{
    return o.parseModel(reinterpret_cast<const unsigned char*>(file.data()), unsigned(file.size()));
}

// The state every failed load must leave: no vertices, no buffer, and a zero position, centre and
// extent.
void expectReset(const Object3D& o)
{
    EXPECT_EQ(o.vertexCount(), 0);
    EXPECT_EQ(o.vertices(), nullptr);
    EXPECT_EQ(o.position(), Vector3D(0, 0, 0));
    EXPECT_EQ(o.centre(), Vector3D(0, 0, 0));
    EXPECT_EQ(o.extent(), 0);
}

TEST(Model, TriangleFileWithDefaults)
{
    const std::string file = encode(0, kTriangle);
    // A 21-byte header plus three 22-byte records.
    ASSERT_EQ(file.size(), 87u);
    TempDir dir;
    TempDir::write(dir.file("tri.mdl"), file);

    Object3D o;
    o.setPosition({7, 7, 7}); // loading starts from a reset object
    ASSERT_TRUE(o.loadModel(dir.file("tri.mdl").c_str()));
    ASSERT_EQ(o.vertexCount(), 3);
    EXPECT_EQ(o.position(), Vector3D(0, 0, 0));
    for (int i = 0; i < 3; ++i) {
        const Vertex& v = o.vertex(unsigned(i));
        EXPECT_EQ(Vector3D(v.x, v.y, v.z), kTriangle[size_t(i)].position);
        // Without flags, texture coordinates default to zero and normals to +z.
        EXPECT_EQ(Vector3D(v.u, v.v, 0), Vector3D(0, 0, 0));
        EXPECT_EQ(Vector3D(v.nx, v.ny, v.nz), Vector3D(0, 0, 1));
    }
    EXPECT_EQ(o.boundsMin(), Vector3D(-1, 0, 0));
    EXPECT_EQ(o.boundsMax(), Vector3D(3, 2, 5));
    // The centre is the midpoint of the bounds: ((-1+3)/2, (0+2)/2, (0+5)/2).
    EXPECT_EQ(o.centre(), Vector3D(1, 1, 2.5f));
    EXPECT_EQ(o.extent(), 5);
}

TEST(Model, RecordLayoutPerFlags)
{
    struct Case {
        uint8_t flags;
        size_t recordSize;
        bool texCoords, normals;
    } cases[] = {
        {0, 22, false, false}, {1, 43, true, false}, {2, 43, false, true},
        {3, 64, true, true},   {0xFF, 64, true, true}, // the other bits are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        const std::string file = encode(c.flags, kTriangle) + "trailing bytes are ignored";
        // recordSize depends only on bits 0 and 1 of the flags.
        EXPECT_EQ(Model::recordSize(c.flags), c.recordSize);
        Object3D o;
        ASSERT_TRUE(parse(o, file));
        for (size_t i = 0; i < 3; ++i) {
            const Vertex& v = o.vertex(unsigned(i));
            const Record& r = kTriangle[i];
            EXPECT_EQ(Vector3D(v.x, v.y, v.z), r.position);
            EXPECT_EQ(Vector3D(v.u, v.v, 0), c.texCoords ? Vector3D(r.u, r.v, 0) : Vector3D(0, 0, 0));
            EXPECT_EQ(Vector3D(v.nx, v.ny, v.nz), c.normals ? r.normal : Vector3D(0, 0, 1));
        }
    }
}

TEST(Model, Numbers)
{
    struct Case {
        const char* bytes;
        float value;
    } cases[] = {
        {"+\x00\x00\x02\x4C\x4B\x40", 2.5f},
        {"-\x00\x00\x00\x13\x12\xD0", -0.125f},
        {"\x00\x00\x00\x01\x00\x00\x00", 1.0f}, // any sign byte but '-' is positive
        {"+\xFF\xFF\xFF\x00\x00\x00", 16777215.0f},
        {"-\x00\x00\x00\x98\x96\x7F", -0.9999999f},
    };
    // Each entry is seven bytes in number()'s layout: a sign byte, then three integer and three
    // fraction bytes.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Model::decodeNumber(reinterpret_cast<const unsigned char*>(c.bytes)), c.value);

    const std::string v = vector({1.5f, -2, 0.0625f});
    EXPECT_EQ(Model::decodeVector(reinterpret_cast<const unsigned char*>(v.data())), Vector3D(1.5f, -2, 0.0625f));
    const unsigned char count[] = {0x01, 0x02, 0x03, 0xFF};
    EXPECT_EQ(Model::readU32BigEndian(count), 0x010203FFu);
    // largerAbs compares magnitudes and returns the magnitude, so -3 against 2 gives 3, not -3.
    EXPECT_EQ(Model::largerAbs(-3, 2), 3);
    EXPECT_EQ(Model::largerAbs(1, -4), 4);
}

TEST(Model, DamagedFilesAreRefused)
{
    const std::string good = encode(0, kTriangle);
    std::string badTag = good;
    // Index 43 is the tag of the second record: 21 header bytes plus one 22-byte record.
    badTag[21 + 22] = 'V';
    std::string badMagic = good;
    badMagic[0] = 'b';
    // 'header only' keeps the 21 header bytes and four bytes of the first record. Index 16 is the
    // flags byte, and flags 2 need 21 + 3 * 43 = 150 bytes where 87 exist. The last case asks for
    // 2^31 records of 64 bytes, a size past 32 bits.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 25)},
        {"magic case", badMagic},
        {"count 0", encode(0, kTriangle, 0)},
        {"count past the end", encode(0, kTriangle, 4)},
        {"last record cut", good.substr(0, good.size() - 1)},
        {"flags need longer records", encode(0, kTriangle).replace(16, 1, "\x02")},
        {"tag 'V'", badTag},
        // Refused before anything is allocated: 4 billion vertices in 87 bytes.
        {"huge count", encode(0, kTriangle, 0xFFFFFFFF)},
        {"huge count with long records", encode(3, kTriangle, 0x80000000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object3D o;
        // Each case first loads a good file and moves the object, so the check shows that a failed
        // parse clears what an earlier success left.
        ASSERT_TRUE(parse(o, good));
        o.setPosition({1, 2, 3});
        EXPECT_FALSE(parse(o, c.file));
        expectReset(o);
    }
    Object3D o;
    // Null data is refused whatever size is passed.
    EXPECT_FALSE(o.parseModel(nullptr, 100));
    expectReset(o);
}

TEST(Model, UnreadableFilesAreRefused)
{
    TempDir dir;
    TempDir::write(dir.file("empty.mdl"), "");
    Object3D o;
    for (const std::string& path : {dir.file("missing.mdl"), dir.file("empty.mdl")}) {
        // The box gives the object a mesh, so the reset after each failed load is visible.
        ASSERT_TRUE(o.makeBox());
        EXPECT_FALSE(o.loadModel(path.c_str())) << path;
        expectReset(o);
    }
    EXPECT_FALSE(o.loadModel(nullptr));
}

} // namespace
