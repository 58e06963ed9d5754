#include "fonts/TypefaceCache.h"

#include <gtest/gtest.h>

namespace
{
using Face = Nuvex::TypefaceCache::Face;

int facesMade = 0;

juce::Typeface::Ptr makeFace()
{
    ++facesMade;
    return new juce::CustomTypeface();
}

// The cache is process-wide: every case starts and ends with it empty.
class TypefaceCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvex::TypefaceCache::release();
        facesMade = 0;
    }

    void TearDown() override { Nuvex::TypefaceCache::release(); }
};
} // namespace

TEST_F (TypefaceCacheTest, MakesEachFaceOnceAndSharesIt)
{
    const auto first = Nuvex::TypefaceCache::obtain (Face::interRegular, makeFace);
    const auto again = Nuvex::TypefaceCache::obtain (Face::interRegular, makeFace);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, again);
    EXPECT_EQ (facesMade, 1);

    const auto other = Nuvex::TypefaceCache::obtain (Face::jetBrainsMono, makeFace);
    EXPECT_NE (other, first);
    EXPECT_EQ (facesMade, 2);
}

// What an unloading host relies on: after a release the cache holds no face, fonts still in use
// keep theirs, and the next editor gets a face made anew.
TEST_F (TypefaceCacheTest, ReleaseLetsGoOfEveryFaceAndTheNextCallMakesItAgain)
{
    auto heldByAFont = Nuvex::TypefaceCache::obtain (Face::interSemiBold, makeFace);
    ASSERT_NE (heldByAFont, nullptr);
    EXPECT_EQ (heldByAFont->getReferenceCount(), 2);

    Nuvex::TypefaceCache::release();
    EXPECT_EQ (heldByAFont->getReferenceCount(), 1);

    const auto remade = Nuvex::TypefaceCache::obtain (Face::interSemiBold, makeFace);
    ASSERT_NE (remade, nullptr);
    EXPECT_NE (remade, heldByAFont);
    EXPECT_EQ (facesMade, 2);
}
