#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

namespace eng {
namespace {
float GroupAlpha(const GameObject* o) {
    float a = 1;
    for (; o; o = o->parent())
        if (auto* g = o->GetComponent<AlphaGroup>(); g && g->enabled()) a *= g->alpha;
    return a;
}
bool UnderCanvas(const GameObject* o) {
    for (; o; o = o->parent())
        if (o->GetComponent<Canvas>()) return true;
    return false;
}
}  // namespace

namespace RenderSystem {

void Render(Renderer& r) {
    Camera* cam = Camera::main();
    r.BeginFrame(Screen::width(), Screen::height(), cam ? cam->background : Color{0, 0, 0, 1});
    if (cam) {
        std::vector<SpriteRenderer*> sprites;
        for (auto* root : World::Roots())
            for (auto* s : root->GetComponentsInChildren<SpriteRenderer>())
                if (s->enabled() && s->color.a > 0 && !UnderCanvas(s->gameObject())) sprites.push_back(s);
        std::stable_sort(sprites.begin(), sprites.end(),
                         [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
        float ppu = cam->PixelsPerUnit();
        for (auto* s : sprites) {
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
            d.texture = s->sprite ? s->sprite->texture.get() : nullptr;
            d.dst = {c.x - w / 2, c.y - h / 2, w, h};
            d.rotation = t.rotation();
            d.color = s->color;
            d.color.a *= GroupAlpha(s->gameObject());
            if (d.color.a > 0) r.Draw(d);
        }
    }
    UISystem::Render(r);
    r.EndFrame();
}

}  // namespace RenderSystem
}  // namespace eng
