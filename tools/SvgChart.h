#pragma once
#include <string>

// The pieces the tools' SVG plots share: their frame, axes and number format.
namespace tools::svg {

// The plot area of every chart, in SVG units.
struct Frame {
    double W = 720, H = 450, left = 70, right = 24, top = 64, bottom = 60;
    double pw() const { return W - left - right; }
    double ph() const { return H - top - bottom; }
};

// 1, 2 or 5 times a power of ten, at least `raw`: tick steps a reader takes in at a glance.
double NiceStep(double raw);
std::string Num(double v);  // shortest plain form ("%g")

// The document's opening: size, white background and the title.
std::string Begin(const Frame& f, const std::string& title);
// The two axes, their labels (x under the plot, y upright over its axis) and the closing tag.
std::string End(const Frame& f, const std::string& xLabel, const std::string& yLabel);

}  // namespace tools::svg
