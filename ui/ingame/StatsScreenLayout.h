#pragma once

// The statistics screen's measures, in its own 600-pixel-wide space. The
// derived ones are worked out in whole pixels, products cut toward zero.
namespace StatsScreenLayout
{
const int kWindowWidth = 600;
const int kRootHeight = 800;
const int kMargin = 40;
const int kRowFontSize = 19;
const int kTitleFontSize = 29;
const int kHeaderFontSize = 21;
const int kTitleBaseline = 30;
const int kGroupGap = 20;
const int kColumnWidth = 150;
const int kInset = 10;
const int kLineHeight = static_cast<int>(kRowFontSize * 1.1);
const int kHeaderY = kTitleBaseline - static_cast<int>(kTitleFontSize * -1.5);
const int kRowsTop = kHeaderFontSize + kGroupGap + kHeaderY;
const int kSideSpace = (kWindowWidth - 2 * kMargin - 3 * kColumnWidth) / 2;
const int kKillsX = kColumnWidth + kSideSpace + kMargin + 60;
const int kHighscoresX = kColumnWidth + kSideSpace + kKillsX - 70;
const int kKillsRightEdge = kSideSpace + 2 * kColumnWidth - 6 + kMargin;
} // namespace StatsScreenLayout
