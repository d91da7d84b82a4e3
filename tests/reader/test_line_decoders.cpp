#include "Interleaved25Decoder.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Element widths of an Interleaved 2 of 5 code (narrow 2, wide 5), light first.
std::vector<int> interleaved(const QString &digits, int quietBefore, int quietAfter)
{
    static const char *wides[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    std::vector<int> runs = {quietBefore, 2, 2, 2, 2};
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        for (int k = 0; k < 5; ++k) {
            runs.push_back(wides[digits[i].digitValue()][k] == 'w' ? 5 : 2);
            runs.push_back(wides[digits[i + 1].digitValue()][k] == 'w' ? 5 : 2);
        }
    for (int w : {5, 2, 2, quietAfter})
        runs.push_back(w);
    return runs;
}

RunLengths line(const std::vector<int> &runs)
{
    RunLengths r;
    int at = 0;
    for (int w : runs) {
        r.runs.push_back(w);
        r.offset.push_back(at);
        at += w;
    }
    return r;
}

QStringList read(const std::vector<int> &runs)
{
    QStringList out;
    for (const RowHit &h : Interleaved25Decoder::decode(line(runs)))
        out << h.data;
    return out;
}

} // namespace

// A line is a reading only from start to stop with both quiet zones; a cut
// anywhere in between, or a margin too narrow, reads nothing.
TEST(Interleaved25Decoder, WholeCodeBetweenQuietZones)
{
    EXPECT_EQ(read(interleaved("4711", 20, 20)), QStringList({"4711"}));
    EXPECT_EQ(read(interleaved("80009916661836", 20, 20)), QStringList({"80009916661836"}));
    EXPECT_TRUE(read(interleaved("4711", 8, 20)).isEmpty()) << "four narrow elements before it";
    EXPECT_TRUE(read(interleaved("4711", 20, 8)).isEmpty()) << "four narrow elements after it";

    std::vector<int> cut = interleaved("80009916661836", 20, 20);
    cut.resize(5 + 20 + 2);
    cut.push_back(30); // the line leaves the code in the middle of a pair
    EXPECT_TRUE(read(cut).isEmpty());

    std::vector<int> blurred = interleaved("4711", 20, 20);
    for (size_t i = 1; i + 1 < blurred.size(); i += 2) { // bars spread by ink, spaces shrink alike
        blurred[i] += 1;
        blurred[i + 1] = std::max(1, blurred[i + 1] - 1);
    }
    EXPECT_EQ(read(blurred), QStringList({"4711"}));

    std::vector<int> backwards = interleaved("4711", 20, 20);
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_TRUE(read(backwards).isEmpty()) << "read from the stop end it is no code";
}
