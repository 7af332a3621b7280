#include "platform/web/WebRenderer.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Shape.h"

namespace platform {
namespace {

// Opaque, as the desktop's window: the clear colour is drawn without its alpha. Desynchronized
// lets the browser show a changed area without copying the whole canvas for the page's
// compositor each frame, which on a hi-DPI screen cost more than all the drawing.
EM_JS(void, web_resize, (int w, int h), {
    var c = Module.canvas;
    c.width = w;  // clears the picture, even at the same size
    c.height = h;
    Module.ctx = c.getContext("2d", {alpha: false, desynchronized: true});
    Module.layer = null;
    if (!Module.watchingLoss) {
        // A 2D context the browser had to drop comes back blank: the next frame is drawn whole.
        Module.watchingLoss = true;
        c.addEventListener("contextrestored", function () { Module.canvasLost = true; });
    }
});

// Copies of pictures kept for drawing again (resized ones, painted shapes): each is made by
// `make` the second time its key is asked for (a size seen once is mostly a tween passing
// through), and the most recently asked for are kept, at most `most` of them, holding at most
// `share` times the canvas's pixels. take() gives the copy, or null: draw the original.
EM_JS(void, web_define_copies, (), {
    Module.Copies = function (most, share) {
        this.all = new Map();
        this.most = most;
        this.share = share;
        this.pixels = 0;
    };
    Module.Copies.prototype.take = function (key, make) {
        var all = this.all, e = all.get(key);
        if (e) all.delete(key);
        else e = {seen: 0, copy: null};
        all.set(key, e);
        if (!e.copy && ++e.seen >= 2) {
            e.copy = make();
            this.pixels += e.copy.width * e.copy.height;
        }
        var budget = this.share * Module.canvas.width * Module.canvas.height;
        while (all.size > this.most || (this.pixels > budget && all.size > 1)) {
            var oldest = all.keys().next().value, old = all.get(oldest);
            if (old.copy) this.pixels -= old.copy.width * old.copy.height;
            all.delete(oldest);
        }
        return all.has(key) ? e.copy : null;
    };
});

EM_JS(int, web_take_lost, (), {
    var lost = Module.canvasLost ? 1 : 0;
    Module.canvasLost = false;
    return lost;
});

// A picture of one colour (dims, backdrops) is kept as that colour and filled, never scaled.
EM_JS(void, web_upload, (int uid, int w, int h, const uint8_t* px, int uniform), {
    var t = (Module.textures = Module.textures || {});
    if (uniform) {
        t[uid] = {uniform: [HEAPU8[px], HEAPU8[px + 1], HEAPU8[px + 2], HEAPU8[px + 3] / 255], width: w, height: h};
        return;
    }
    var c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    c.tints = new Map();
    c.key = uid + "." + (Module.uploads = (Module.uploads || 0) + 1);  // names its scaled copies
    c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.subarray(px, px + w * h * 4)), w, h), 0, 0);
    t[uid] = c;
});

EM_JS(void, web_release, (int uid), { if (Module.textures) delete Module.textures[uid]; });

// Drawing goes to Module.dc with Module.origin taken off every position. The layer is drawn in
// place, clipped to the area. A screen area is put together in a scratch canvas and copied onto
// the screen at its end in one piece, so a desynchronized canvas never shows it half drawn. The
// clear fill waits for the first draw: a copy of the layer replaces it instead.
EM_JS(void, web_begin_area, (int layer, int x, int y, int w, int h, float r, float g, float b), {
    var c = Module.canvas, t;
    if (layer) {
        t = Module.layer;
        if (!t || t.width != c.width || t.height != c.height) {
            t = Module.layer = document.createElement("canvas");
            t.width = c.width;
            t.height = c.height;
        }
        Module.origin = [0, 0];
    } else {
        t = Module.scratch;
        if (!t || t.width < w || t.height < h) {
            // Grown as areas grow, never shrunk: the next large area needs it again.
            var sw = Math.max(w, t ? t.width : 0), sh = Math.max(h, t ? t.height : 0);
            t = Module.scratch = document.createElement("canvas");
            t.width = sw;
            t.height = sh;
        }
        Module.origin = [x, y];
    }
    var ctx = Module.dc = t.ctx || (t.ctx = t.getContext("2d", {alpha: false}));
    Module.target = layer;
    Module.area = [x, y, w, h];
    // The scratch may be larger than the area: what reaches past it must not cost anything.
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(x - Module.origin[0], y - Module.origin[1], w, h);
    ctx.clip();
    Module.clear = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
    Module.fillPending = true;
});

EM_JS(void, web_fill_area, (), {
    if (!Module.fillPending) return;
    Module.fillPending = false;
    var ctx = Module.dc, r = Module.area, o = Module.origin;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = Module.clear;
    ctx.fillRect(r[0] - o[0], r[1] - o[1], r[2], r[3]);
});

EM_JS(void, web_draw_layer, (), {
    var ctx = Module.dc, r = Module.area;
    Module.fillPending = false;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.drawImage(Module.layer, r[0], r[1], r[2], r[3], 0, 0, r[2], r[3]);
});

EM_JS(void, web_end_area, (), {
    Module.dc.restore();
    if (!Module.target) {
        var r = Module.area;
        Module.ctx.drawImage(Module.scratch, 0, 0, r[2], r[3], r[0], r[1], r[2], r[3]);
    }
    Module.dc = null;
});

EM_JS(void, web_drop_layer, (), { Module.layer = null; });

// One item: a texture (uid > 0) or a solid rectangle, rotated about its centre, counter-clockwise.
EM_JS(void, web_quad, (int uid, float x, float y, float w, float h, float rot, float r, float g, float b, float a, float fill), {
    var ctx = Module.dc, o = Module.origin, ox = x - o[0], oy = y - o[1];
    if (rot) {
        var t = -rot * Math.PI / 180, c = Math.cos(t), s = Math.sin(t);
        ctx.setTransform(c, s, -s, c, ox + w / 2, oy + h / 2);
        ox = -w / 2;
        oy = -h / 2;
    } else {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
    }
    ctx.globalAlpha = a;
    var tex = uid ? Module.textures[uid] : null;
    if (tex && tex.uniform) {
        // The colour times the tint; the picture's own opacity with the item's.
        var u = tex.uniform;
        ctx.globalAlpha = a * u[3];
        ctx.fillStyle = "rgb(" + Math.round(u[0] * r) + "," + Math.round(u[1] * g) + "," + Math.round(u[2] * b) + ")";
        ctx.fillRect(ox, oy, w * Math.max(0, Math.min(1, fill)), h);
    } else if (tex) {
        if (r < 0.999 || g < 0.999 || b < 0.999) {
            // A tint multiplies the picture; tinted copies are made off screen once and kept,
            // the few most recent of each picture.
            var key = Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255);
            var tinted = tex.tints.get(key);
            if (tinted) {
                tex.tints.delete(key);
            } else {
                tinted = document.createElement("canvas");
                tinted.width = tex.width;
                tinted.height = tex.height;
                var tc = tinted.getContext("2d");
                tc.drawImage(tex, 0, 0);
                tc.globalCompositeOperation = "multiply";
                tc.fillStyle = "rgb(" + key + ")";
                tc.fillRect(0, 0, tinted.width, tinted.height);
                tc.globalCompositeOperation = "destination-in";
                tc.drawImage(tex, 0, 0);
                if (tex.tints.size >= 8) tex.tints.delete(tex.tints.keys().next().value);
            }
            tinted.key = tex.key + "/" + key;
            tex.tints.set(key, tinted);
            tex = tinted;
        }
        var f = Math.max(0, Math.min(1, fill));
        if (f >= 1 && !rot) {
            // Upright pictures go on whole pixels, however they are drawn, so a part redrawn
            // later meets the rest without a seam. Stretching is the dearest part of drawing on
            // a canvas without a GPU, so a picture drawn at the same size again (a button's
            // beat, a sliding cover) is resampled once into a copy of that size and then copied.
            // The most recently used copies are kept, up to twice the canvas's pixels; a size
            // is copied only when it comes back.
            var X = Math.round(ox), Y = Math.round(oy), W = Math.round(w), H = Math.round(h);
            var canvasPixels = Module.canvas.width * Module.canvas.height;
            if (W <= 0 || H <= 0) return;
            if ((W != tex.width || H != tex.height) && W * H * 4 <= canvasPixels) {
                var scaled = Module.scaled || (Module.scaled = new Module.Copies(4096, 2));
                var copy = scaled.take(tex.key + "|" + W + "x" + H, function () {
                    var c = document.createElement("canvas");
                    c.width = W;
                    c.height = H;
                    c.getContext("2d").drawImage(tex, 0, 0, W, H);
                    return c;
                });
                if (copy) {
                    ctx.drawImage(copy, X, Y);
                    return;
                }
            }
            ctx.drawImage(tex, X, Y, W, H);
            return;
        }
        if (f > 0) ctx.drawImage(tex, 0, 0, Math.max(1, tex.width * f), tex.height, ox, oy, w * f, h);
    } else {
        ctx.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
        ctx.fillRect(ox, oy, w, h);
    }
});

// A shape as the canvas's own paths, which it fills smooth at any density: `outer` (n points),
// a hole in it (nh points, or none), and a border band from `outer` in to `inner` (ni points,
// or none); points are about the drawn part's centre, which sits `shift` right of the quad's
// centre (cx, cy) before the quad turns. `k` holds four RGBA colours: the fill at the top, the
// shade's presence (its alpha), the fill at the bottom and the border; `half` is half the height.
// A shaded fill is the dearest thing a canvas without a GPU draws, so an upright shape on whole
// pixels (`key` names its look and size, the box bx, by, bw x bh is where it goes) is painted
// once into a picture of its own the second time it is seen, and copied from then on: a
// button's beat repeats its few sizes. The most recently drawn are kept, up to the canvas's
// pixels.
EM_JS(void, web_shape, (float cx, float cy, float rot, float shift, float alpha, const float* outer, int n,
                        const float* hole, int nh, const float* inner, int ni, const float* k, float half, double key,
                        int bx, int by, int bw, int bh), {
    var ctx = Module.dc, o = Module.origin, F = HEAPF32, K = k >> 2;
    function rgba(at) {
        var i = K + at;
        return "rgba(" + Math.round(F[i] * 255) + "," + Math.round(F[i + 1] * 255) + "," + Math.round(F[i + 2] * 255) + "," + F[i + 3] + ")";
    }
    function paint(c) {
        function path(p, m) {
            var i = p >> 2;
            c.moveTo(F[i], F[i + 1]);
            for (var j = 1; j < m; ++j) c.lineTo(F[i + 2 * j], F[i + 2 * j + 1]);
            c.closePath();
        }
        if (F[K + 3] > 0) {
            c.beginPath();
            path(outer, n);
            if (nh) path(hole, nh);
            if (F[K + 7] > 0) {
                var g = c.createLinearGradient(0, -half, 0, half);
                g.addColorStop(0, rgba(0));
                g.addColorStop(1, rgba(8));
                c.fillStyle = g;
            } else {
                c.fillStyle = rgba(0);
            }
            c.fill("evenodd");
        }
        if (ni && F[K + 15] > 0) {
            c.beginPath();
            path(outer, n);
            path(inner, ni);
            c.fillStyle = rgba(12);
            c.fill("evenodd");
        }
    }
    if (key) {
        var shapes = Module.shapes || (Module.shapes = new Module.Copies(512, 1));
        var copy = shapes.take(key, function () {
            // The picture covers the outline and its antialiased edge, on the box's whole pixels.
            var i = outer >> 2, x0 = 0, y0 = 0, x1 = bw, y1 = bh;
            for (var j = 0; j < n; ++j) {
                x0 = Math.min(x0, F[i + 2 * j] + bw / 2);
                x1 = Math.max(x1, F[i + 2 * j] + bw / 2);
                y0 = Math.min(y0, F[i + 2 * j + 1] + bh / 2);
                y1 = Math.max(y1, F[i + 2 * j + 1] + bh / 2);
            }
            var c = document.createElement("canvas");
            c.left = Math.floor(x0) - 1;
            c.top = Math.floor(y0) - 1;
            c.width = Math.ceil(x1) + 1 - c.left;
            c.height = Math.ceil(y1) + 1 - c.top;
            var pc = c.getContext("2d");
            pc.setTransform(1, 0, 0, 1, bw / 2 - c.left, bh / 2 - c.top);
            paint(pc);
            return c;
        });
        if (copy) {
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            ctx.globalAlpha = alpha;
            ctx.drawImage(copy, bx + copy.left - o[0], by + copy.top - o[1]);
            return;
        }
    }
    var t = -rot * Math.PI / 180, c = Math.cos(t), s = Math.sin(t);
    ctx.setTransform(c, s, -s, c, cx - o[0] + shift * c, cy - o[1] + shift * s);
    ctx.globalAlpha = alpha;
    paint(ctx);
});

// A quad whose colour blends between its corners (top left, top right, bottom right, bottom
// left): the blend is painted once into a small picture per set of corners, which is then
// stretched with smoothing; a 2x2 picture stretched alone shows bands. The most recently drawn
// sets are kept (a fading gradient makes a new set every frame).
EM_JS(void, web_gradient, (float x, float y, float w, float h, float rot, const float* k), {
    var c = [];
    for (var i = 0; i < 16; ++i) c.push(Math.round(HEAPF32[(k >> 2) + i] * 255));
    var key = c.join(",");
    var cache = Module.gradients || (Module.gradients = new Map());
    var g = cache.get(key);
    if (g) {
        cache.delete(key);
    } else {
        var n = 64;
        g = document.createElement("canvas");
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
        if (cache.size >= 64) cache.delete(cache.keys().next().value);
    }
    cache.set(key, g);
    var ctx = Module.dc, o = Module.origin;
    ctx.globalAlpha = 1;
    var t = -rot * Math.PI / 180, cs = Math.cos(t), sn = Math.sin(t);
    ctx.setTransform(cs, sn, -sn, cs, x + w / 2 - o[0], y + h / 2 - o[1]);
    ctx.drawImage(g, -w / 2, -h / 2, w, h);
});

// A text is set once into a canvas of its own (its lines `step` apart around the middle,
// `pad` pixels around them for the glyphs' overhang) and copied from then on. The most
// recently drawn are kept, up to a count and a number of pixels.
EM_JS(void, web_text, (const char* text, float x, float y, float w, float h, float rot, int size, int align, int bold,
                       float r, float g, float b, float a, int step, int pad), {
    var str = UTF8ToString(text);
    var colour = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
    var font = (bold ? "bold " : "") + size + "px sans-serif";
    var key = font + "|" + colour + "|" + align + "|" + str;
    var cache = Module.texts || (Module.texts = new Map());
    var t = cache.get(key);
    if (t) {
        cache.delete(key);
    } else {
        var lines = str.split("\n"), m = Module.measure || (Module.measure = document.createElement("canvas").getContext("2d"));
        m.font = font;
        var widest = 0;
        for (var i = 0; i < lines.length; ++i) widest = Math.max(widest, m.measureText(lines[i]).width);
        t = document.createElement("canvas");
        t.width = Math.max(1, Math.ceil(widest) + 2 * pad);
        t.height = lines.length * step + 2 * pad;
        t.widest = widest;
        t.lines = lines.length;
        var tc = t.getContext("2d");
        tc.font = font;
        tc.fillStyle = colour;
        tc.textBaseline = "middle";
        tc.textAlign = align == 0 ? "left" : align == 2 ? "right" : "center";
        var tx = align == 0 ? pad : align == 2 ? pad + widest : pad + widest / 2;
        for (var i = 0; i < lines.length; ++i) tc.fillText(lines[i], tx, pad + step / 2 + i * step);
        Module.textPixels = (Module.textPixels || 0) + t.width * t.height;
        while (cache.size >= 256 || (cache.size && Module.textPixels > 16e6)) {
            var oldest = cache.keys().next().value;
            var o = cache.get(oldest);
            Module.textPixels -= o.width * o.height;
            cache.delete(oldest);
        }
    }
    cache.set(key, t);
    var ctx = Module.dc, o = Module.origin;
    var left = align == 0 ? -w / 2 : align == 2 ? w / 2 - t.widest : -t.widest / 2;
    var ox = left - pad, oy = -t.lines * step / 2 - pad;
    ctx.globalAlpha = a;
    if (rot) {
        var q = -rot * Math.PI / 180, c = Math.cos(q), s = Math.sin(q);
        ctx.setTransform(c, s, -s, c, x + w / 2 - o[0], y + h / 2 - o[1]);
        ctx.drawImage(t, ox, oy);
    } else {
        // On whole pixels, so the copy stays as sharp as the text was set.
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.drawImage(t, Math.round(x + w / 2 + ox) - o[0], Math.round(y + h / 2 + oy) - o[1]);
    }
});

// Measures on a canvas of its own, so it works before the first frame; the font string must match
// web_text's or widths would differ from what is drawn.
EM_JS(float, web_text_width, (const char* text, int size, int bold), {
    var m = Module.measure || (Module.measure = document.createElement("canvas").getContext("2d"));
    m.font = (bold ? "bold " : "") + size + "px sans-serif";
    return m.measureText(UTF8ToString(text)).width;
});

// The canvas's size in the screen's pixels, into out[0..1], and its density's ratio into
// out[2]; read again only after the window was resized or moved to a screen of another ratio
// (a layout read every frame costs more than a still frame). Past a ratio of 3 the extra pixels
// cost more than anyone sees.
EM_JS(void, web_canvas_size, (double* out), {
    if (!Module.sizeWatch) {
        Module.sizeWatch = {dirty: true};
        var mark = function () { Module.sizeWatch.dirty = true; };
        window.addEventListener("resize", mark);
        var watchRatio = function () {
            // Fires once when the ratio leaves the one it was made for (zoom, another screen).
            var q = window.matchMedia && window.matchMedia("(resolution: " + window.devicePixelRatio + "dppx)");
            if (q && q.addEventListener) q.addEventListener("change", function () { mark(); watchRatio(); }, {once: true});
        };
        watchRatio();
    }
    var w = Module.sizeWatch;
    if (w.dirty) {
        w.dirty = false;
        var r = window.devicePixelRatio;
        w.ratio = r > 0 ? Math.min(3, r) : 1;
        w.css = [Module.canvas.clientWidth || window.innerWidth, Module.canvas.clientHeight || window.innerHeight];
        // A canvas not laid out yet is measured again next time.
        if (!Module.canvas.clientWidth || !Module.canvas.clientHeight) w.dirty = true;
    }
    HEAPF64[out >> 3] = w.css[0] * w.ratio;
    HEAPF64[(out >> 3) + 1] = w.css[1] * w.ratio;
    HEAPF64[(out >> 3) + 2] = w.ratio;
});

// The engine's density of a CSS pixel: a screen's size in inches stays the same at any ratio.
constexpr float kCssPixelDpi = 160;

// Measured widths kept at most; a score counting up measures a new line every frame.
constexpr size_t kMaxMeasured = 4096;

bool Uniform(const eng::Texture& t) {
    const auto& px = t.pixels();
    if (px.size() < 4) return false;
    for (size_t i = 4; i + 3 < px.size(); i += 4)
        if (px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2] || px[i + 3] != px[3]) return false;
    return true;
}

}  // namespace

void FitScreenToCanvas() {
    double size[3] = {0, 0, 1};
    web_canvas_size(size);
    int w = int(size[0] + 0.5), h = int(size[1] + 0.5);
    if (w <= 0 || h <= 0) return;  // a canvas not laid out yet keeps the last size
    float dpi = kCssPixelDpi * float(size[2]);
    if (w != eng::Screen::width() || h != eng::Screen::height() || dpi != eng::Screen::dpi()) eng::Screen::Set(w, h, dpi);
}

WebRenderer::WebRenderer()
    : frames_(canvas_, [this](std::string_view line, int px, bool bold) { return TextWidth(line, px, bold); }) {
    web_define_copies();
}

void WebRenderer::BeginFrame(int width, int height, eng::Color clear) {
    if (web_take_lost()) frames_.Invalidate();
    frames_.Begin(width, height, clear);
}

void WebRenderer::Draw(const eng::DrawItem& item) { frames_.Add(PlaceOnPixels(item, placed_) ? placed_ : item); }

void WebRenderer::EndFrame() { frames_.End(); }

float WebRenderer::TextWidth(std::string_view line, int pixelSize, bool bold) {
    std::string key(line);
    key += '\0';
    key += std::to_string(pixelSize);
    key += bold ? 'b' : 'r';
    if (auto found = widths_.find(key); found != widths_.end()) return found->second;
    if (widths_.size() >= kMaxMeasured) widths_.clear();
    std::string s(line);
    float w = web_text_width(s.c_str(), pixelSize, bold ? 1 : 0);
    widths_.emplace(std::move(key), w);
    return w;
}

float WebRenderer::TextLineHeight(int pixelSize, bool) { return float(TextLineStep(pixelSize)); }

void WebRenderer::PageCanvas::Resize(int width, int height) { web_resize(width, height); }

void WebRenderer::PageCanvas::Upload(const eng::Texture& t) {
    web_upload(int(t.uid()), t.width(), t.height(), t.pixels().data(), Uniform(t) ? 1 : 0);
}

void WebRenderer::PageCanvas::Release(uint32_t uid) { web_release(int(uid)); }

void WebRenderer::PageCanvas::BeginArea(Target target, const PixelBox& a, eng::Color c) {
    web_begin_area(target == Target::Layer ? 1 : 0, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0, c.r, c.g, c.b);
}

void WebRenderer::PageCanvas::DrawLayer() { web_draw_layer(); }

void WebRenderer::PageCanvas::Draw(const eng::DrawItem& it) {
    web_fill_area();
    const eng::Color& c = it.color;
    if (it.kind == eng::DrawItem::Kind::Gradient) {
        float k[16];
        for (size_t i = 0; i < 4; ++i) {
            const eng::Color& v = it.corners[i];
            k[i * 4] = v.r, k[i * 4 + 1] = v.g, k[i * 4 + 2] = v.b, k[i * 4 + 3] = v.a;
        }
        web_gradient(it.dst.x, it.dst.y, it.dst.w, it.dst.h, it.rotation, k);
        return;
    }
    if (it.kind == eng::DrawItem::Kind::Text) {
        int px = int(it.fontSize + 0.5f);
        web_text(it.text.c_str(), it.dst.x, it.dst.y, it.dst.w, it.dst.h, it.rotation, px, int(it.align), it.bold ? 1 : 0,
                 c.r, c.g, c.b, c.a, TextLineStep(px), TextPadding(px));
        return;
    }
    if (it.shape) {
        DrawShape(it);
        return;
    }
    web_quad(it.texture ? int(it.texture->uid()) : 0, it.dst.x, it.dst.y, it.dst.w, it.dst.h, it.rotation, c.r, c.g, c.b,
             c.a, it.fill);
}

namespace {
std::vector<float> Flat(const std::vector<eng::Vec2>& points) {
    std::vector<float> out;
    out.reserve(points.size() * 2);
    for (const eng::Vec2& p : points) out.insert(out.end(), {p.x, p.y});
    return out;
}
eng::Color Tinted(eng::Color c, const eng::Color& tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a}; }


// A name for a shape's look at its size: its outlines and colours, hashed (FNV-1a) into the
// 53 bits a double holds exactly; never 0, which asks for no picture.
double LookKey(const std::vector<float>* parts[3], const float* colours, int w, int h) {
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    };
    for (int i = 0; i < 3; ++i) {
        size_t count = parts[i]->size();
        add(&count, sizeof count);
        add(parts[i]->data(), count * sizeof(float));
    }
    add(colours, 16 * sizeof(float));
    add(&w, sizeof w);
    add(&h, sizeof h);
    return double((hash >> 11) | 1);
}
}  // namespace

// Rounded boxes, gears and the focus ring are paths the canvas fills anti-aliased, so their
// edges stay smooth at any devicePixelRatio (a picture stretched up shows its pixels); a partly
// filled bar keeps its round end. An upright shape goes on whole pixels, as pictures do, so the
// page can keep it as a picture of that size.
void WebRenderer::PageCanvas::DrawShape(const eng::DrawItem& it) {
    using namespace eng::ShapeGeometry;
    const eng::Shape& s = it.shape;
    const bool upright = it.rotation == 0;
    const PixelBox box = upright ? UprightPixels(it.dst, it.fill) : PixelBox{};
    if (upright && box.empty()) return;
    const float w = upright ? float(box.x1 - box.x0) : it.dst.w * eng::Clamp01(it.fill);
    const float h = upright ? float(box.y1 - box.y0) : it.dst.h;
    if (w <= 0 || h <= 0 || it.color.a <= 0) return;
    const std::vector<float> outer = Flat(Outline(s, w, h)), hole = Flat(Hole(s, w, h));
    const bool bordered = s.borderWidth > 0 && s.border.a > 0;
    const std::vector<float> inner = bordered ? Flat(Outline(s, w, h, s.borderWidth * Scale(s, w, h))) : std::vector<float>{};
    eng::Color bottom = s.fill;
    if (s.shade.a > 0)
        bottom = {eng::Lerp(s.fill.r, s.shade.r, s.shade.a), eng::Lerp(s.fill.g, s.shade.g, s.shade.a),
                  eng::Lerp(s.fill.b, s.shade.b, s.shade.a), s.fill.a};
    const eng::Color k[4] = {Tinted(s.fill, it.color), {0, 0, 0, s.shade.a}, Tinted(bottom, it.color), Tinted(s.border, it.color)};
    float colours[16];
    for (int i = 0; i < 4; ++i) colours[i * 4] = k[i].r, colours[i * 4 + 1] = k[i].g, colours[i * 4 + 2] = k[i].b, colours[i * 4 + 3] = k[i].a;
    // A kept picture is drawn with the item's opacity as a whole; a see-through border over its
    // fill would show less of the fill than painting both in place does, so that one is not kept.
    double key = 0;
    if (upright && (it.color.a >= 1 || !bordered)) {
        const std::vector<float>* parts[3] = {&outer, &hole, &inner};
        key = LookKey(parts, colours, box.x1 - box.x0, box.y1 - box.y0);
    }
    const float cx = upright ? float(box.x0) + w / 2 : it.dst.x + it.dst.w / 2;
    const float cy = upright ? float(box.y0) + h / 2 : it.dst.y + it.dst.h / 2;
    const float shift = upright ? 0 : (w - it.dst.w) / 2;
    web_shape(cx, cy, it.rotation, shift, it.color.a, outer.data(), int(outer.size() / 2), hole.data(),
              int(hole.size() / 2), inner.data(), int(inner.size() / 2), colours, h / 2, key, box.x0, box.y0,
              box.x1 - box.x0, box.y1 - box.y0);
    if (const eng::Texture* over = it.overlay)
        web_quad(int(over->uid()), it.dst.x, it.dst.y, it.dst.w, it.dst.h, it.rotation, it.color.r, it.color.g, it.color.b,
                 it.color.a, it.fill);
}

void WebRenderer::PageCanvas::EndArea() {
    web_fill_area();  // an area with nothing in it still shows the clear colour
    web_end_area();
}

void WebRenderer::PageCanvas::DropLayer() { web_drop_layer(); }

}  // namespace platform
