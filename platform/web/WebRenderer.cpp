#include "platform/web/WebRenderer.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Shape.h"

namespace platform {
namespace {

EM_JS(void, web_begin, (int w, int h, float r, float g, float b, float a), {
    var c = Module.canvas;
    if (c.width != w) c.width = w;
    if (c.height != h) c.height = h;
    var x = Module.ctx || (Module.ctx = c.getContext("2d"));
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    x.fillStyle = "rgba(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + "," + a + ")";
    x.fillRect(0, 0, w, h);
});

EM_JS(void, web_upload, (int uid, int w, int h, const uint8_t* px), {
    var t = (Module.textures = Module.textures || {});
    var c = t[uid];
    if (!c) c = t[uid] = document.createElement("canvas");
    c.tints = {};  // the old picture's tinted copies
    c.width = w;
    c.height = h;
    var img = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(px, px + w * h * 4)), w, h);
    c.getContext("2d").putImageData(img, 0, 0);
});

// One item: a texture (uid > 0) or a solid rectangle, rotated about its centre, counter-clockwise.
EM_JS(void, web_quad, (int uid, float x, float y, float w, float h, float rot, float r, float g, float b, float a, float fill), {
    var ctx = Module.ctx;
    ctx.save();
    ctx.globalAlpha = a;
    ctx.translate(x + w / 2, y + h / 2);
    if (rot) ctx.rotate(-rot * Math.PI / 180);
    var tex = uid ? Module.textures[uid] : null;
    if (tex) {
        if (r < 0.999 || g < 0.999 || b < 0.999) {
            // A tint multiplies the picture; tinted copies are made off screen once and kept.
            var key = Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255);
            var tinted = (tex.tints = tex.tints || {});
            if (!tinted[key]) {
                var t = document.createElement("canvas");
                t.width = tex.width;
                t.height = tex.height;
                var tc = t.getContext("2d");
                tc.drawImage(tex, 0, 0);
                tc.globalCompositeOperation = "multiply";
                tc.fillStyle = "rgb(" + key + ")";
                tc.fillRect(0, 0, t.width, t.height);
                tc.globalCompositeOperation = "destination-in";
                tc.drawImage(tex, 0, 0);
                tinted[key] = t;
            }
            tex = tinted[key];
        }
        var f = Math.max(0, Math.min(1, fill));
        if (f > 0) ctx.drawImage(tex, 0, 0, Math.max(1, tex.width * f), tex.height, -w / 2, -h / 2, w * f, h);
    } else {
        ctx.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
        ctx.fillRect(-w / 2, -h / 2, w, h);
    }
    ctx.restore();
});

// A shape as the canvas's own paths, which it fills smooth at any density: `outer` (n points),
// a hole in it (nh points, or none), and a border band from `outer` in to `inner` (ni points,
// or none); points are about the drawn part's centre, which sits `shift` right of the quad's
// centre (cx, cy) before the quad turns. Colours are RGBA quads; `shade` blends into the fill
// from the top edge (none) to the bottom edge (by its alpha), `half` being half the height.
EM_JS(void, web_shape, (float cx, float cy, float rot, float shift, float alpha, const float* outer, int n,
                        const float* hole, int nh, const float* inner, int ni, const float* k, float half), {
    var ctx = Module.ctx, F = HEAPF32;
    function path(p, m) {
        var i = p >> 2;
        ctx.moveTo(F[i], F[i + 1]);
        for (var j = 1; j < m; ++j) ctx.lineTo(F[i + 2 * j], F[i + 2 * j + 1]);
        ctx.closePath();
    }
    function rgba(o) {
        var i = (k >> 2) + o;
        return "rgba(" + Math.round(F[i] * 255) + "," + Math.round(F[i + 1] * 255) + "," + Math.round(F[i + 2] * 255) + "," + F[i + 3] + ")";
    }
    var K = k >> 2;
    ctx.save();
    ctx.globalAlpha = alpha;
    ctx.translate(cx, cy);
    if (rot) ctx.rotate(-rot * Math.PI / 180);
    ctx.translate(shift, 0);
    if (F[K + 3] > 0) {
        ctx.beginPath();
        path(outer, n);
        if (nh) path(hole, nh);
        if (F[K + 7] > 0) {
            var g = ctx.createLinearGradient(0, -half, 0, half);
            g.addColorStop(0, rgba(0));
            g.addColorStop(1, rgba(8));
            ctx.fillStyle = g;
        } else {
            ctx.fillStyle = rgba(0);
        }
        ctx.fill("evenodd");
    }
    if (ni && F[K + 15] > 0) {
        ctx.beginPath();
        path(outer, n);
        path(inner, ni);
        ctx.fillStyle = rgba(12);
        ctx.fill("evenodd");
    }
    ctx.restore();
});

// A quad whose colour blends between its corners (top left, top right, bottom right, bottom
// left): the blend is painted once into a small picture per set of corners (kept), which is then
// stretched with smoothing; a 2x2 picture stretched alone shows bands.
EM_JS(void, web_gradient, (float x, float y, float w, float h, float rot, const float* k), {
    var c = [];
    for (var i = 0; i < 16; ++i) c.push(Math.round(HEAPF32[(k >> 2) + i] * 255));
    var key = c.join(",");
    var cache = (Module.gradients = Module.gradients || {});
    var g = cache[key];
    if (!g) {
        var n = 64;
        g = cache[key] = document.createElement("canvas");
        g.width = g.height = n;
        var img = new ImageData(n, n);
        for (var py = 0; py < n; ++py) {
            var v = (py + 0.5) / n;
            for (var px = 0; px < n; ++px) {
                var u = (px + 0.5) / n, o = (py * n + px) * 4;
                for (var j = 0; j < 4; ++j) {
                    var top = c[j] + (c[4 + j] - c[j]) * u, bottom = c[12 + j] + (c[8 + j] - c[12 + j]) * u;
                    img.data[o + j] = top + (bottom - top) * v;
                }
            }
        }
        g.getContext("2d").putImageData(img, 0, 0);
    }
    var ctx = Module.ctx;
    ctx.save();
    ctx.globalAlpha = 1;
    ctx.imageSmoothingEnabled = true;
    ctx.translate(x + w / 2, y + h / 2);
    if (rot) ctx.rotate(-rot * Math.PI / 180);
    ctx.drawImage(g, -w / 2, -h / 2, w, h);
    ctx.restore();
});

EM_JS(void, web_text, (const char* text, float x, float y, float w, float h, float rot, int size, int align, int bold, float r, float g, float b, float a), {
    var ctx = Module.ctx;
    var lines = UTF8ToString(text).split("\n");
    ctx.save();
    ctx.globalAlpha = a;
    ctx.translate(x + w / 2, y + h / 2);
    if (rot) ctx.rotate(-rot * Math.PI / 180);
    ctx.font = (bold ? "bold " : "") + size + "px sans-serif";
    ctx.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
    ctx.textBaseline = "middle";
    ctx.textAlign = align == 0 ? "left" : align == 2 ? "right" : "center";
    var lh = Math.round(size * 1.25);
    var tx = align == 0 ? -w / 2 : align == 2 ? w / 2 : 0;
    var top = -(lines.length - 1) * lh / 2;
    for (var i = 0; i < lines.length; ++i) ctx.fillText(lines[i], tx, top + i * lh);
    ctx.restore();
});

EM_JS(float, web_text_width, (const char* text, int size, int bold), {
    var m = Module.measure || (Module.measure = document.createElement("canvas").getContext("2d"));
    m.font = (bold ? "bold " : "") + size + "px sans-serif";
    return m.measureText(UTF8ToString(text)).width;
});

// Past a ratio of 3 the extra pixels cost more than anyone sees.
EM_JS(double, web_pixel_ratio, (), {
    var r = window.devicePixelRatio;
    return r > 0 ? Math.min(3, r) : 1;
});
EM_JS(double, web_css_width, (), { return Module.canvas.clientWidth || window.innerWidth; });
EM_JS(double, web_css_height, (), { return Module.canvas.clientHeight || window.innerHeight; });

// The engine's density of a CSS pixel: a screen's size in inches stays the same at any ratio.
constexpr float kCssPixelDpi = 160;

}  // namespace

void FitScreenToCanvas() {
    double ratio = web_pixel_ratio();
    int w = int(web_css_width() * ratio + 0.5), h = int(web_css_height() * ratio + 0.5);
    if (w <= 0 || h <= 0) return;  // a canvas not laid out yet keeps the last size
    float dpi = kCssPixelDpi * float(ratio);
    if (w != eng::Screen::width() || h != eng::Screen::height() || dpi != eng::Screen::dpi()) eng::Screen::Set(w, h, dpi);
}

void WebRenderer::BeginFrame(int width, int height, eng::Color clear) {
    web_begin(width, height, clear.r, clear.g, clear.b, clear.a);
}

void WebRenderer::Draw(const eng::DrawItem& it) {
    const eng::Color& c = it.color;
    if (it.kind == eng::DrawItem::Kind::Text) {
        if (it.text.empty()) return;
        web_text(it.text.c_str(), it.dst.x, it.dst.y, it.dst.w, it.dst.h, it.rotation, int(it.fontSize + 0.5f),
                 int(it.align), it.bold ? 1 : 0, c.r, c.g, c.b, c.a);
        return;
    }
    if (it.kind == eng::DrawItem::Kind::Gradient) {
        float k[16];
        for (size_t i = 0; i < 4; ++i) {
            const eng::Color& v = it.corners[i];
            k[i * 4] = v.r, k[i * 4 + 1] = v.g, k[i * 4 + 2] = v.b, k[i * 4 + 3] = v.a;
        }
        web_gradient(it.dst.x, it.dst.y, it.dst.w, it.dst.h, it.rotation, k);
        return;
    }
    if (it.shape) {
        DrawShape(it);
        return;
    }
    DrawTexture(it, it.texture);
}

void WebRenderer::DrawTexture(const eng::DrawItem& it, const eng::Texture* texture) {
    const eng::Color& c = it.color;
    int uid = 0;
    if (const eng::Texture* t = texture) {
        uid = int(t->uid());
        auto found = uploaded_.find(t->uid());
        if (found == uploaded_.end() || found->second != t->version()) {
            web_upload(uid, t->width(), t->height(), t->pixels().data());
            uploaded_[t->uid()] = t->version();
        }
    }
    web_quad(uid, it.dst.x, it.dst.y, it.dst.w, it.dst.h, it.rotation, c.r, c.g, c.b, c.a, it.fill);
}

namespace {
std::vector<float> Flat(const std::vector<eng::Vec2>& points) {
    std::vector<float> out;
    out.reserve(points.size() * 2);
    for (const eng::Vec2& p : points) out.insert(out.end(), {p.x, p.y});
    return out;
}
eng::Color Tinted(eng::Color c, const eng::Color& tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a}; }
}  // namespace

// Rounded boxes and gears are paths the canvas fills anti-aliased, so their edges stay smooth at
// any devicePixelRatio (a picture stretched up shows its pixels); a partly filled bar keeps
// its round end.
void WebRenderer::DrawShape(const eng::DrawItem& it) {
    using namespace eng::ShapeGeometry;
    const eng::Shape& s = it.shape;
    const float w = it.dst.w * eng::Clamp01(it.fill), h = it.dst.h;
    if (w <= 0 || h <= 0 || it.color.a <= 0) return;
    const std::vector<float> outer = Flat(Outline(s, w, h)), hole = Flat(Hole(s, w, h));
    const bool bordered = s.borderWidth > 0 && s.border.a > 0;
    const std::vector<float> inner = bordered ? Flat(Outline(s, w, h, s.borderWidth * Scale(s, w, h))) : std::vector<float>{};
    eng::Color shaded = s.fill;
    if (s.shade.a > 0)
        shaded = {eng::Lerp(s.fill.r, s.shade.r, s.shade.a), eng::Lerp(s.fill.g, s.shade.g, s.shade.a),
                  eng::Lerp(s.fill.b, s.shade.b, s.shade.a), s.fill.a};
    eng::Color k[4] = {Tinted(s.fill, it.color), {0, 0, 0, s.shade.a}, Tinted(shaded, it.color), Tinted(s.border, it.color)};
    // The second colour only says whether there is a shade; the third is the bottom's fill.
    float colours[16];
    for (int i = 0; i < 4; ++i) colours[i * 4] = k[i].r, colours[i * 4 + 1] = k[i].g, colours[i * 4 + 2] = k[i].b, colours[i * 4 + 3] = k[i].a;
    web_shape(it.dst.x + it.dst.w / 2, it.dst.y + it.dst.h / 2, it.rotation, (w - it.dst.w) / 2, it.color.a, outer.data(),
              int(outer.size() / 2), hole.data(), int(hole.size() / 2), inner.data(), int(inner.size() / 2), colours, h / 2);
    if (it.overlay) DrawTexture(it, it.overlay);
}

void WebRenderer::EndFrame() {}

float WebRenderer::TextWidth(std::string_view line, int pixelSize, bool bold) {
    std::string s(line);
    return web_text_width(s.c_str(), pixelSize, bold ? 1 : 0);
}

float WebRenderer::TextLineHeight(int pixelSize, bool) { return float(int(pixelSize * 1.25f + 0.5f)); }

}  // namespace platform
