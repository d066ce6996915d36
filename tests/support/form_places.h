#pragma once

// Where the two windows' parts lie as their forms were drawn, in pixels at each
// form's own design density: the main window at 96 dpi (line height 16), the About
// box at 120 dpi (line height 16). Labels are placed by their top-left corner only,
// since they take the size of their text.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace form_places {

struct Control {
    const char *name;
    QRect rect;
};
struct Label {
    const char *name;
    QPoint topLeft;
};

inline constexpr int kDesignLineHeight = 16;

namespace main_window {
inline constexpr int kDesignDpi = 96;
inline constexpr QSize kClient{818, 510}; // below the menu bar
inline constexpr int kToolBarHeight = 30;
inline constexpr int kStatusBarHeight = 19;
inline constexpr Control kButtons[] = {
    {"Button1", {608, 352, 105, 41}},
    {"Button3", {360, 192, 75, 25}},
};
inline constexpr Control kFields[] = {
    {"Edit3", {584, 213, 129, 24}},
    {"Edit4", {608, 150, 121, 24}},
    {"Edit2", {264, 344, 81, 24}},
};
inline constexpr Label kLabels[] = {
    {"Label1", {216, 48}},  {"Label2", {185, 347}}, {"Label3", {488, 216}},
    {"Label4", {464, 153}}, {"Label5", {216, 104}},
};
} // namespace main_window

namespace about_box {
inline constexpr int kDesignDpi = 120;
inline constexpr QSize kClient{367, 268};
inline constexpr Control kControls[] = {
    {"Panel1", {10, 10, 346, 198}},
    {"ProgramIcon", {10, 10, 80, 70}},
    {"OKButton", {148, 219, 80, 41}},
};
inline constexpr Label kLabels[] = {
    {"ProductName", {108, 20}},
    {"Version", {108, 49}},
    {"Copyright", {10, 98}},
    {"Comments", {10, 128}},
};
} // namespace about_box

} // namespace form_places
