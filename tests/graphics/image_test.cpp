// Image: create, fill, the blend, blitting with clipping, composite, detach.
#include "engine/graphics/image.h"

#include <gtest/gtest.h>

namespace {

// Packs channels into the stored pixel layout, with red in the low byte and alpha in the high
// byte; for example rgba(0x11, 0x22, 0x33, 0xFF) is 0xFF332211.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

TEST(Image, CreateRejectsBadSizesAndKeepsContent)
{
    Image img;
    ASSERT_TRUE(img.create(2, 8));
    img.fill(0xFF112233);
    // Every size here has a side of zero or below. After each refused create, the checks in the
    // loop confirm that the 2 x 8 image and its filled last pixel (index 15) are unchanged.
    struct Case { int w, h; } bad[] = {{0, 5}, {5, 0}, {-1, 5}, {5, -1}, {-2, -3}, {0, 0}};
    for (auto c : bad) {
        EXPECT_FALSE(img.create(c.w, c.h)) << c.w << "x" << c.h;
        EXPECT_EQ(img.width(), 2);
        EXPECT_EQ(img.height(), 8);
        EXPECT_EQ(img.pixels()[15], rgba(0x11, 0x22, 0x33, 0xFF));
    }
    // The same pixel count reuses the buffer and clears it.
    const uint32_t* before = img.pixels();
    // 4 x 4 has the same 16 pixels as the 2 x 8 image, which is why the pointer must not move and
    // why every pixel must read zero despite the earlier fill.
    ASSERT_TRUE(img.create(4, 4));
    EXPECT_EQ(img.pixels(), before);
    EXPECT_EQ(img.width(), 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(img.pixels()[i], 0u);
    // A different pixel count (9) is accepted as well; only the product is checked here, not
    // whether the buffer moved.
    ASSERT_TRUE(img.create(3, 3));
    EXPECT_EQ(img.width() * img.height(), 9);
    // After clear the buffer is gone: pixels() is null and the width is back to zero.
    img.clear();
    EXPECT_EQ(img.pixels(), nullptr);
    EXPECT_EQ(img.width(), 0);
}

TEST(Image, FillStoresBytesRGBA)
{
    Image img;
    img.fill(0xFFFFFFFF); // empty: left alone
    ASSERT_TRUE(img.create(3, 2));
    // fill reads its argument as 0xAARRGGBB and stores red first. Here red is 0xFF and alpha is 0,
    // so the first four bytes are 255, 0, 0, 0.
    img.fill(0x00FF0000);
    auto* bytes = reinterpret_cast<const uint8_t*>(img.pixels());
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    // 0x80102030 reads as alpha 0x80, red 0x10, green 0x20, blue 0x30, and the last of the six
    // pixels holds exactly that.
    img.fill(0x80102030);
    EXPECT_EQ(img.pixels()[5], rgba(0x10, 0x20, 0x30, 0x80));
}

TEST(Image, Blend)
{
    // Each row is a destination, a source and the exact result, including the implementation's
    // rounding. Black under white at alpha 128 lands on 127 with alpha kept at 255, and two
    // alpha-100 layers compose to alpha 162.
    struct Case { uint32_t d, s, out; } cases[] = {
        {rgba(1, 2, 3, 200), rgba(9, 8, 7, 255), rgba(9, 8, 7, 255)},      // opaque source replaces
        {rgba(1, 2, 3, 200), rgba(9, 8, 7, 0), rgba(1, 2, 3, 200)},        // transparent source: nothing
        {rgba(1, 2, 3, 0), rgba(9, 8, 7, 128), rgba(9, 8, 7, 128)},        // over transparent: copied
        {rgba(0, 0, 0, 255), rgba(255, 255, 255, 128), rgba(127, 127, 127, 255)},
        {rgba(200, 100, 0, 255), rgba(0, 100, 200, 64), rgba(149, 99, 50, 255)},
        {rgba(255, 0, 0, 100), rgba(0, 0, 255, 100), rgba(154, 0, 99, 162)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Image::blend(c.d, c.s), c.out) << std::hex << c.d << " " << c.s;
}

// A w x h source whose pixel (x, y) is opaque with R = x and G = y.
void coordinates(Image& img, int w, int h)
{
    // Red and green equal the coordinates, so a misplaced copy shows up as a wrong value. Blue 1
    // and alpha 255 make every copied pixel nonzero, which sets it apart from the untouched zero
    // pixels of a fresh destination.
    ASSERT_TRUE(img.create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels()[y * w + x] = rgba(uint32_t(x), uint32_t(y), 1, 255);
}

TEST(Image, BlitClips)
{
    // Fields are the destination position, the source size, whether anything lands, the
    // destination corner of the first copied pixel, the source pixel copied there, and the copied
    // columns and rows. For x = -3 with a 6-wide source, columns 0 to 2 are skipped, so
    // destination column 0 gets source column 3 and 3 columns remain.
    struct Case { int x, y; int srcW, srcH; bool drawn; int firstDx, firstDy, srcX, srcY, cols, rows; } cases[] = {
        {2, 3, 4, 4, true, 2, 3, 0, 0, 4, 4},
        {-3, 0, 6, 2, true, 0, 0, 3, 0, 3, 2},       // negative x skips source columns
        {0, -1, 2, 3, true, 0, 0, 0, 1, 2, 2},
        {8, 8, 5, 5, true, 8, 8, 0, 0, 2, 2},        // cut at the right and bottom edges
        {10, 0, 3, 3, false, 0, 0, 0, 0, 0, 0},      // x equals the width
        {0, 10, 3, 3, false, 0, 0, 0, 0, 0, 0},
        {-3, 0, 3, 3, false, 0, 0, 0, 0, 0, 0},      // every column skipped
        {-20, -20, 30, 30, true, 0, 0, 20, 20, 10, 10},
    };
    for (const auto& c : cases) {
        Image dst, src;
        ASSERT_TRUE(dst.create(10, 10));
        coordinates(src, c.srcW, c.srcH);
        // The call must succeed even when clipping leaves nothing to draw; the failure cases
        // appear in the next test.
        EXPECT_TRUE(dst.blit(c.x, c.y, &src));
        int drawn = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                uint32_t p = dst.pixels()[y * 10 + x];
                if (p == 0)
                    continue;
                ++drawn;
                // Maps a destination point back to its source pixel. In the second case at x = 1,
                // red is 1 - 0 + 3 = 4.
                EXPECT_EQ(p, rgba(uint32_t(x - c.firstDx + c.srcX), uint32_t(y - c.firstDy + c.srcY), 1, 255))
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
        // Matching the count to cols * rows also catches pixels drawn outside the clipped
        // rectangle.
        EXPECT_EQ(drawn, c.drawn ? c.cols * c.rows : 0) << c.x << "," << c.y;
    }
}

TEST(Image, BlitAndCompositeRefuseEmptyImages)
{
    Image dst, src, empty;
    ASSERT_TRUE(dst.create(4, 4));
    ASSERT_TRUE(src.create(2, 2));
    // A null source, an empty source, and an empty destination each make blit fail; composite
    // fails the same way.
    EXPECT_FALSE(dst.blit(0, 0, nullptr));
    EXPECT_FALSE(dst.blit(0, 0, &empty));
    EXPECT_FALSE(empty.blit(0, 0, &src));
    EXPECT_FALSE(dst.composite(&empty));
    EXPECT_FALSE(dst.composite(nullptr));
}

TEST(Image, CompositeCoversTheCommonRectangle)
{
    Image dst, src;
    ASSERT_TRUE(dst.create(3, 5));
    coordinates(src, 6, 2);
    // composite lays the source at the origin over the overlap of both sizes: 3 x min(5, 2) gives
    // 6 pixels. Destination (2, 1) receives source (2, 1), so red is 2 and green is 1.
    EXPECT_TRUE(dst.composite(&src));
    int drawn = 0;
    for (int i = 0; i < 15; ++i)
        drawn += dst.pixels()[i] != 0;
    EXPECT_EQ(drawn, 6);
    EXPECT_EQ(dst.pixels()[1 * 3 + 2], rgba(2, 1, 1, 255));
}

TEST(Image, DetachHandsOverTheBuffer)
{
    Image img;
    ASSERT_TRUE(img.create(2, 2));
    // After the call the image is empty and the caller owns the buffer; the test frees it with
    // delete[].
    uint32_t* p = img.detachPixels();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(img.pixels(), nullptr);
    EXPECT_EQ(img.width(), 0);
    EXPECT_EQ(img.height(), 0);
    delete[] p; // the caller's now; ASan would report a double free
}

} // namespace
