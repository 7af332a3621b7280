#include "platform/web/WebRenderer.h"

#include <emscripten.h>

#include <string>

#include "engine/platform/Platform.h"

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
    int uid = 0;
    if (const eng::Texture* t = it.texture) {
        uid = int(t->uid());
        auto found = uploaded_.find(t->uid());
        if (found == uploaded_.end() || found->second != t->version()) {
            web_upload(uid, t->width(), t->height(), t->pixels().data());
            uploaded_[t->uid()] = t->version();
        }
    }
    web_quad(uid, it.dst.x, it.dst.y, it.dst.w, it.dst.h, it.rotation, c.r, c.g, c.b, c.a, it.fill);
}

void WebRenderer::EndFrame() {}

float WebRenderer::TextWidth(std::string_view line, int pixelSize, bool bold) {
    std::string s(line);
    return web_text_width(s.c_str(), pixelSize, bold ? 1 : 0);
}

float WebRenderer::TextLineHeight(int pixelSize, bool) { return float(int(pixelSize * 1.25f + 0.5f)); }

}  // namespace platform
