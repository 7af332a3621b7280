#include <algorithm>
#include <vector>

#include "engine/render/AlphaGroup.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {
struct Visible {
    SpriteRenderer* sprite;  // one of the two
    MeshRenderer* mesh;
    float alpha;  // product of the alpha groups above it
    int order() const { return sprite ? sprite->sortingOrder : mesh->sortingOrder; }
};

// One walk down the tree instead of a walk up from every sprite. Skips inactive subtrees and
// everything under a canvas (the interface draws that). Group alphas are multiplied from the
// sprite's own object outwards, in the order a walk up would use.
void Collect(const GameObject* o, std::vector<float>& groups, std::vector<Visible>& out) {
    if (!o->activeSelf() || o->HasComponentOfKind(kinds::Canvas)) return;
    bool grouped = false;
    if (auto* g = o->GetComponent<AlphaGroup>(); g && g->enabled()) {
        groups.push_back(g->alpha);
        grouped = true;
    }
    auto alpha = [&groups] {
        float a = 1;
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) a *= *it;
        return a;
    };
    if (auto* s = o->GetComponent<SpriteRenderer>(); s && s->enabled() && s->color.a > 0) out.push_back({s, nullptr, alpha()});
    if (auto* m = o->GetComponent<MeshRenderer>(); m && m->enabled() && m->mesh) out.push_back({nullptr, m, alpha()});
    for (auto* ch : o->children()) Collect(ch, groups, out);
    if (grouped) groups.pop_back();
}

// A mesh's quad, centred on its object like a sprite with the middle pivot.
void DrawMesh(const MeshRenderer& m, const Camera& cam, float ppu, float groupAlpha, Renderer& r) {
    const Transform& t = m.transform();
    Vec3 scale = t.lossyScale();
    float w = m.size.x * std::abs(scale.x) * ppu, h = m.size.y * std::abs(scale.y) * ppu;
    if (w <= 0 || h <= 0) return;
    Vec2 c = cam.WorldToScreenPoint(t.position());
    DrawItem d;
    d.kind = DrawItem::Kind::Gradient;
    d.dst = {c.x - w / 2, c.y - h / 2, w, h};
    d.rotation = t.rotation();
    const auto& v = m.mesh->colors;  // bottom left, top right, bottom right, top left
    d.corners = {v[3], v[1], v[2], v[0]};
    bool visible = false;
    for (Color& k : d.corners) {
        k.a *= groupAlpha;
        visible = visible || k.a > 0;
    }
    if (visible) r.Draw(d);
}

}  // namespace

namespace RenderSystem {

void DrawWorld(Renderer& r) {
    Camera* cam = Camera::main();
    r.BeginFrame(Screen::width(), Screen::height(), cam ? cam->background : Color{0, 0, 0, 1});
    if (cam) {
        // Kept between frames so the pass does not allocate.
        static std::vector<Visible> sprites;
        static std::vector<float> groups;
        sprites.clear();
        groups.clear();
        for (auto* root : World::Roots()) Collect(root, groups, sprites);
        std::stable_sort(sprites.begin(), sprites.end(), [](auto& a, auto& b) { return a.order() < b.order(); });
        float ppu = cam->PixelsPerUnit();
        for (auto [s, mesh, groupAlpha] : sprites) {
            if (mesh) {
                DrawMesh(*mesh, *cam, ppu, groupAlpha, r);
                continue;
            }
            const Transform& t = s->transform();
            Vec3 scale = t.lossyScale();
            float w = s->size.x * std::abs(scale.x) * ppu, h = s->size.y * std::abs(scale.y) * ppu;
            if (w <= 0 || h <= 0) continue;
            Vec3 p = t.position();
            // Offset of the sprite's centre from the pivot, rotated with the object.
            float ox = (0.5f - s->pivot.x) * s->size.x * scale.x, oy = (0.5f - s->pivot.y) * s->size.y * scale.y;
            float rad = t.rotation() * kPi / 180.0f;
            Vec3 centre{p.x + ox * std::cos(rad) - oy * std::sin(rad), p.y + ox * std::sin(rad) + oy * std::cos(rad), 0};
            Vec2 c = cam->WorldToScreenPoint(centre);
            DrawItem d;
            if (const Sprite* pic = s->sprite.get()) {
                d.texture = pic->texture.get();
                d.shape = pic->shape;
                d.overlay = pic->overlay.get();
            }
            d.dst = {c.x - w / 2, c.y - h / 2, w, h};
            d.rotation = t.rotation();
            d.color = s->color;
            d.color.a *= groupAlpha;
            if (d.color.a > 0) r.Draw(d);
        }
    }
}

}  // namespace RenderSystem
}  // namespace eng
