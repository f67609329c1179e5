#pragma once

// Where the owner-painted progress bar (CXProgressCtrl) draws: the inner
// area inside the sunken frame, the filled part, the caption (its text
// followed by the rounded percentage) and the caption's position, for a
// horizontal bar or a vertical one whose caption reads upwards.
//
// A range whose bounds are equal counts as empty (nothing filled, 0%);
// a position outside the range is clamped into it. Never divides by zero.

#include <string>
#include <string_view>

struct BarRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const BarRect&) const = default;
};

enum class CaptionAlignment : int { Start = 0, Centre = 1, End = 2 };

struct ProgressBarInput {
    int lower = 0;
    int upper = 100;
    int position = 0;
    int width = 0;  // client size
    int height = 0;
    bool vertical = false;
    CaptionAlignment alignment = CaptionAlignment::Centre;
    bool showPercentage = true;
};

struct ProgressBarLayout {
    double fraction = 0;
    BarRect inner;
    BarRect bar;
    int textX = 0; // for a vertical bar: the baseline start, text reading upwards
    int textY = 0;
};

// The caption: the window text, then "NN% " when the percentage is shown.
std::u16string ProgressCaption(std::u16string_view windowText, double fraction, bool showPercentage);
double ProgressFraction(int lower, int upper, int position);
// textWidth and textHeight: the measured caption (unrotated).
ProgressBarLayout LayOutProgressBar(const ProgressBarInput& input, int textWidth, int textHeight);
