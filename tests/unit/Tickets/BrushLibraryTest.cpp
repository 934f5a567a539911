/*
 * Checks the greymap parser and writer on small in-memory images, then the brush sets shipped in
 * the source tree. Parsed images have row 0 at the bottom, whereas a greymap file starts with its
 * top row. The shipped sets are looked up by key, and the numbered ones must grow in total alpha
 * from one brush to the next.
 */
#include <string>

#include <gtest/gtest.h>

#include "Tickets/Scripts/BrushLibrary.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

TEST(BrushLibrary, ReadsBinaryAndAsciiGreymapsBottomUp) {
    std::string binary = "P5\n# a comment\n2 2\n255\n";
    binary += std::string("\x01\x02\x03\x04", 4);
    auto img = BrushLibrary::ParsePgm(binary);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->At(0, 1), 1);  // the file's first row is the brush's top row
    EXPECT_EQ(img->At(1, 0), 4);
    // The maximum here is 15, so 15 becomes 255 and 0 stays 0.
    auto ascii = BrushLibrary::ParsePgm("P2 2 1 15\n15 0\n");
    ASSERT_TRUE(ascii);
    EXPECT_EQ(ascii->At(0, 0), 255);  // scaled to 0..255
    EXPECT_EQ(ascii->At(1, 0), 0);
    // Round trip through the writer.
    auto again = BrushLibrary::ParsePgm(BrushLibrary::ToPgm(*img));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->alpha, img->alpha);
}

TEST(BrushLibrary, RejectsBrokenFiles) {
    // In order: no data, an unsupported magic number, one pixel byte where four are due, zero
    // width, a 5000-pixel row without data, a maximum of 0, one ASCII value where two are due, and
    // a width that is not a number.
    const char* broken[] = {"",
                            "P6\n1 1\n255\n\x01",
                            "P5\n2 2\n255\n\x01",
                            "P5\n0 3\n255\n",
                            "P5\n5000 1\n255\n",
                            "P5\n1 1\n0\n\x01",
                            "P2\n2 1\n255\n7\n",
                            "P5 x 1 255 "};
    for (const char* text : broken) {
        std::string why;
        EXPECT_FALSE(BrushLibrary::ParsePgm(text, &why)) << text;
        EXPECT_FALSE(why.empty());
    }
}

TEST(BrushLibrary, ShippedSetsAreCompleteAndOrderedWeakestFirst) {
    auto lib = BrushLibrary::LoadFolder(eng::Files::Join(ST_SOURCE_DIR, "assets/brushes"));
    for (const char* key : {"Blank", "Ending", "Super", "Day Job", "Day Job Big", "Size4"}) {
        ASSERT_TRUE(lib->Find(key)) << key;
        EXPECT_FALSE(lib->Find(key)->empty()) << key;
    }
    ASSERT_GE(lib->MaxSizeKey(), 4);
    // Sizes must be numbered without gaps from 0 up to MaxSizeKey.
    for (int n = 0; n <= lib->MaxSizeKey(); ++n) {
        const auto* set = lib->Find("Size" + std::to_string(n));
        ASSERT_TRUE(set) << n;
        ASSERT_GE(set->size(), 5u) << n;
        // Starting at -1 lets the first brush have a total of 0; after that each total must be
        // strictly greater, so two equal brushes in a row fail.
        long previous = -1;
        for (const BrushImage& b : *set) {
            long total = 0;
            for (uint8_t a : b.alpha) total += a;
            EXPECT_GT(total, previous) << b.name;
            previous = total;
        }
    }
    for (uint8_t a : lib->Find("Blank")->front().alpha) EXPECT_EQ(a, 0);
    // The benchmark's brush: Size4 stamps are 48 x 48.
    EXPECT_EQ(lib->Find("Size4")->front().width, 48);
}
