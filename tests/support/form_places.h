#pragma once

// Where the two windows' parts lie at each density the tests run at, in pixels in their
// parent: the main window as drawn at 96 dpi, the About box as drawn at 120 dpi, and each
// at the other densities as its line height scales it against the designed 16 px, edges
// rounded halves up. The font sizes follow from the designed ones (13 px at 96 dpi for the
// main window, 14 px at 120 dpi for the About box), the line heights are those of the
// faces. Labels are placed by their top-left corner only, since they take the size of
// their text; the main window's client area is the part below its menu bar.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace form_places {

struct Control {
    const char *name;
    QRect rect;
};
struct Label {
    const char *name;
    QPoint topLeft;
};
struct WindowPlaces {
    int fontPixels, lineHeight;
    QSize client;
    std::vector<Control> controls;
    std::vector<Label> labels;
};
struct Density {
    int dpi;
    WindowPlaces mainWindow, aboutBox;
};

inline constexpr int kMainWindowDesignDpi = 96;
// The main window's bars keep their pixel sizes at every density.
inline constexpr int kToolBarHeight = 30;
inline constexpr int kStatusBarHeight = 19;

// clang-format off
inline const Density kDensities[] = {
    {96,
     {13, 16, {818, 510},
      {{"Button1", {608, 352, 105, 41}}, {"Button3", {360, 192, 75, 25}}, {"Edit3", {584, 213, 129, 24}},
       {"Edit4", {608, 150, 121, 24}}, {"Edit2", {264, 344, 81, 24}}},
      {{"Label1", {216, 48}}, {"Label2", {185, 347}}, {"Label3", {488, 216}}, {"Label4", {464, 153}},
       {"Label5", {216, 104}}}},
     {11, 13, {298, 218},
      {{"Panel1", {8, 8, 281, 161}}, {"ProgramIcon", {8, 8, 65, 57}}, {"OKButton", {120, 178, 65, 33}}},
      {{"ProductName", {88, 16}}, {"Version", {88, 40}}, {"Copyright", {8, 80}}, {"Comments", {8, 104}}}}},
    {120,
     {16, 19, {971, 606},
      {{"Button1", {722, 418, 125, 49}}, {"Button3", {428, 228, 89, 30}}, {"Edit3", {694, 253, 153, 27}},
       {"Edit4", {722, 178, 144, 27}}, {"Edit2", {314, 409, 96, 27}}},
      {{"Label1", {257, 57}}, {"Label2", {220, 412}}, {"Label3", {580, 257}}, {"Label4", {551, 182}},
       {"Label5", {257, 124}}}},
     {14, 16, {367, 268},
      {{"Panel1", {10, 10, 346, 198}}, {"ProgramIcon", {10, 10, 80, 70}}, {"OKButton", {148, 219, 80, 41}}},
      {{"ProductName", {108, 20}}, {"Version", {108, 49}}, {"Copyright", {10, 98}}, {"Comments", {10, 128}}}}},
    {144,
     {20, 24, {1227, 765},
      {{"Button1", {912, 528, 158, 62}}, {"Button3", {540, 288, 113, 38}}, {"Edit3", {876, 320, 194, 32}},
       {"Edit4", {912, 225, 182, 32}}, {"Edit2", {396, 516, 122, 32}}},
      {{"Label1", {324, 72}}, {"Label2", {278, 521}}, {"Label3", {732, 324}}, {"Label4", {696, 230}},
       {"Label5", {324, 156}}}},
     {17, 20, {459, 335},
      {{"Panel1", {13, 13, 432, 247}}, {"ProgramIcon", {13, 13, 100, 87}}, {"OKButton", {185, 274, 100, 51}}},
      {{"ProductName", {135, 25}}, {"Version", {135, 61}}, {"Copyright", {13, 123}}, {"Comments", {13, 160}}}}},
};
// clang-format on

// The places at that density, or nullptr where the table has none.
inline const Density *at(int dpi) {
    for (const Density &density : kDensities)
        if (density.dpi == dpi)
            return &density;
    return nullptr;
}

} // namespace form_places
