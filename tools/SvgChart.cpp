/*
 * Builds a chart's SVG text in two parts: Begin opens the document and End draws the axes and
 * closes it, so a caller's own marks go between them. Both need the same Frame for the parts to
 * line up.
 */
#include "tools/SvgChart.h"

#include <cmath>
#include <cstdio>

namespace tools::svg {

// Above 1, `p` is the power of ten at or below `raw`: 37 gives p = 10 and the step 50, 70 gives
// 100. Returning early for small values also keeps zero and negatives out of log10.
double NiceStep(double raw) {
    if (raw <= 1) return 1;
    double p = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return m * p;
    // Catches rounding that leaves even 10 * p just under `raw`.
    return 10 * p;
}

// Six significant digits at most: 1234567 becomes 1.23457e+06.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string Begin(const Frame& f, const std::string& title) {
    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(f.W) + "\" height=\"" + Num(f.H) + "\" viewBox=\"0 0 " +
         Num(f.W) + " " + Num(f.H) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s += "<text x=\"" + Num(f.W / 2) + "\" y=\"28\" text-anchor=\"middle\" font-size=\"18\" font-weight=\"bold\">" + title +
         "</text>\n";
    return s;
}

std::string End(const Frame& f, const std::string& xLabel, const std::string& yLabel) {
    // SVG's y grows downward, so the x axis lies at top + ph, 390 with the default frame.
    const double left = f.left, top = f.top, pw = f.pw(), ph = f.ph();
    std::string s;
    s += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(top + ph) + "\" x2=\"" + Num(left + pw) + "\" y2=\"" + Num(top + ph) +
         "\" stroke=\"black\"/>\n";
    s += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(left) + "\" y2=\"" + Num(top + ph) +
         "\" stroke=\"black\"/>\n";
    s += "<text x=\"" + Num(left + pw / 2) + "\" y=\"" + Num(f.H - 15) + "\" text-anchor=\"middle\" font-size=\"14\">" + xLabel +
         "</text>\n";
    // Upright over the axis: rotated text is drawn mirrored by some SVG converters.
    s += "<text x=\"" + Num(left) + "\" y=\"" + Num(top - 12) + "\" text-anchor=\"middle\" font-size=\"14\">" + yLabel +
         "</text>\n";
    s += "</svg>\n";
    return s;
}

}  // namespace tools::svg
