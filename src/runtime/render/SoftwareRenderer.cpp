#include "runtime/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/engine/Application.h"
#include "runtime/engine/DurableFile.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Time.h"

namespace render {
namespace {

// v / 255 rounded, for v in 0 .. 255 * 255, without a division.
inline int Div255(int v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

inline std::uint8_t Mul(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(Div255(a * b)); }

inline engine::Color32 Tinted(engine::Color32 p, engine::Color32 tint) {
    return {Mul(p.r, tint.r), Mul(p.g, tint.g), Mul(p.b, tint.b), Mul(p.a, tint.a)};
}

// Source over destination; the drawing loops handle opaque and empty sources before calling it.
inline engine::Color32 Mix(engine::Color32 dst, engine::Color32 src) {
    const int a = src.a;
    const int rest = 255 - a;
    auto mix = [a, rest](int s, int d) { return static_cast<std::uint8_t>(Div255(s * a + d * rest)); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<std::uint8_t>(a + Div255(dst.a * rest))};
}

inline void Blend(engine::Color32& dst, engine::Color32 src) {
    if (src.a == 255) dst = src;
    else if (src.a != 0) dst = Mix(dst, src);
}

// Tints a row of picture pixels and lays it over the frame's row: the same
// integer steps as Blend(out, Tinted(p, tint)) for every pixel (an opaque
// or empty pixel gives the same result through the general mix), four pixels at a time.
void TintAndBlendRow(engine::Color32* out, const engine::Color32* from, int count, engine::Color32 tint) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i tintLanes = _mm_setr_epi16(tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b, tint.a);
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    auto div255 = [&](__m128i v) {
        v = _mm_add_epi16(v, bias);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    auto mixTwo = [&](__m128i p, __m128i d) {
        const __m128i q = div255(_mm_mullo_epi16(p, tintLanes));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(q, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i rest = _mm_sub_epi16(full, a);
        const __m128i colour = div255(_mm_add_epi16(_mm_mullo_epi16(q, a), _mm_mullo_epi16(d, rest)));
        const __m128i alpha = _mm_add_epi16(a, div255(_mm_mullo_epi16(d, rest)));
        return _mm_or_si128(_mm_andnot_si128(alphaLane, colour), _mm_and_si128(alphaLane, alpha));
    };
    // Opaque pixels under a white tint are copied as they are, which is what the mix gives for them.
    const bool white = tint == engine::Color32{255, 255, 255, 255};
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if (white && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, opaque), opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), p);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i low = mixTwo(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = mixTwo(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) Blend(out[i], Tinted(from[i], tint));
}

using Tap = PictureTap;

// Maps a position along one axis of the rectangle (0 .. size screen pixels)
// to a position in the shown part of the picture (0 .. src picture pixels).
// `slice` tells which of the three slices of a sliced picture it falls in.
float MapAxis(PictureMode mode, float l, float size, float src, float b0, float b1, float scale, int& slice) {
    slice = 1;
    switch (mode) {
        case PictureMode::Stretch: return l / size * src;
        case PictureMode::Tiled: return std::fmod(l / std::max(scale, 1e-6f), src);
        case PictureMode::Sliced: {
            b0 = std::clamp(b0, 0.0f, src);
            b1 = std::clamp(b1, 0.0f, src - b0);
            float s0 = b0 * scale;
            float s1 = b1 * scale;
            // A rectangle smaller than its borders shrinks them alike.
            if (s0 + s1 > size) {
                const float k = size / (s0 + s1);
                s0 *= k;
                s1 *= k;
            }
            if (l < s0) {
                slice = 0;
                return l / s0 * b0;
            }
            if (l >= size - s1) {
                slice = 2;
                return src - (size - l) / s1 * b1;
            }
            return b0 + (l - s0) / (size - s0 - s1) * (src - b0 - b1);
        }
    }
    return 0;
}

// The taps of one axis: every frame pixel from `first` to `last` (exclusive)
// of a rectangle starting at `start` with `size` pixels, reading the picture
// pixels `low` .. `high` (the shown part, `src` pixels from `p0`). Smooth
// reads blend the two pixels nearest to the pixel centre, within the slice the
// position falls in so corners and edges of a sliced picture do not bleed into
// each other; reads that land on pixel centres (a copy at its own size) come
// out as nearest reads. Answers whether every tap is a nearest read.
bool AxisTaps(PictureMode mode, bool smooth, int first, int last, float start, float size, float p0, float src,
              int low, int high, float b0, float b1, float scale, std::vector<Tap>& taps) {
    taps.resize(static_cast<std::size_t>(last - first));
    // Picture pixels of the three slices (a stretched picture is one slice).
    int sliceLow[3] = {low, low, low};
    int sliceHigh[3] = {high, high, high};
    if (mode == PictureMode::Sliced) {
        const int c0 = std::clamp(static_cast<int>(std::lround(b0)), 0, high - low + 1);
        const int c1 = std::clamp(static_cast<int>(std::lround(b1)), 0, high - low + 1 - c0);
        sliceHigh[0] = low + c0 - 1;
        sliceLow[1] = low + c0;
        sliceHigh[1] = high - c1;
        sliceLow[2] = high - c1 + 1;
        for (int k = 0; k < 3; ++k)
            if (sliceLow[k] > sliceHigh[k]) {
                sliceLow[k] = low;
                sliceHigh[k] = high;
            }
    }
    const bool blend = smooth && mode != PictureMode::Tiled;
    bool nearest = true;
    for (int i = first; i < last; ++i) {
        int slice = 1;
        const float u = MapAxis(mode, static_cast<float>(i) + 0.5f - start, size, src, b0, b1, scale, slice);
        Tap& t = taps[static_cast<std::size_t>(i - first)];
        if (!blend) {
            const int at = std::clamp(static_cast<int>(std::floor(p0 + u)), low, high);
            t = {at, at, 0};
            continue;
        }
        const int lo = sliceLow[slice];
        const int hi = sliceHigh[slice];
        const float c = std::clamp(p0 + u - 0.5f, static_cast<float>(lo), static_cast<float>(hi));
        int i0 = static_cast<int>(std::floor(c));
        float f = c - static_cast<float>(i0);
        // Rounding of the mapping must not turn a copy into a blend.
        constexpr float kSnap = 1e-3f;
        if (f > 1 - kSnap) {
            i0 = std::min(i0 + 1, hi);
            f = 0;
        } else if (f < kSnap) {
            f = 0;
        }
        const int i1 = f > 0 ? std::min(i0 + 1, hi) : i0;
        if (i1 == i0) f = 0;
        t = {i0, i1, f};
        if (f > 0) nearest = false;
    }
    return nearest;
}

// The four pixels around a point of the picture and their weights; alpha
// weights the colours so transparent neighbours leave no dark fringe.
// The colour channels and the alpha sum travel as the four lanes of one
// vector: each lane does the same operations in the same order as separate
// floats would, so the result is the same to the bit, for a quarter of the
// multiplications and divisions.
using Lanes = float __attribute__((vector_size(16)));

engine::Color32 Bilinear(const engine::Color32* a, const engine::Color32* b, const engine::Color32* c,
                         const engine::Color32* d, float fx, float fy) {
    const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    const engine::Color32* p[4] = {a, b, c, d};
    Lanes sum = {0, 0, 0, 0};  // r, g, b and the alpha sum
    for (int i = 0; i < 4; ++i) {
        const float wa = w[i] * p[i]->a;
        const Lanes colour = {static_cast<float>(p[i]->r), static_cast<float>(p[i]->g), static_cast<float>(p[i]->b),
                              1.0f};
        sum += wa * colour;
    }
    const float alpha = sum[3];
    if (alpha <= 0) return {0, 0, 0, 0};
    const Lanes ratio = sum / alpha;
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return {channel(ratio[0]), channel(ratio[1]), channel(ratio[2]), channel(alpha)};
}

}  // namespace

SoftwareRenderer& SoftwareRenderer::Instance() {
    static SoftwareRenderer renderer;
    return renderer;
}

void SoftwareRenderer::Register(const std::shared_ptr<Drawable>& drawable) {
    if (!drawable) return;
    for (const auto& held : drawables_)
        if (held.lock() == drawable) return;
    drawables_.push_back(drawable);
}

void SoftwareRenderer::Unregister(const std::shared_ptr<Drawable>& drawable) {
    std::erase_if(drawables_, [&](const std::weak_ptr<Drawable>& held) {
        const auto alive = held.lock();
        return !alive || alive == drawable;
    });
}

int SoftwareRenderer::AddSource(Source source) {
    const int id = nextSourceId_++;
    if (source) sources_.emplace_back(id, std::move(source));
    return id;
}

bool SoftwareRenderer::RemoveSource(int id) {
    return std::erase_if(sources_, [id](const auto& s) { return s.first == id; }) > 0;
}

int SoftwareRenderer::AddFrameStartHook(std::function<void()> hook) {
    const int id = nextSourceId_++;
    if (hook) frameStartHooks_.emplace_back(id, std::move(hook));
    return id;
}

bool SoftwareRenderer::RemoveFrameStartHook(int id) {
    return std::erase_if(frameStartHooks_, [id](const auto& h) { return h.first == id; }) > 0;
}

void SoftwareRenderer::Clear() {
    drawables_.clear();
    sources_.clear();
    frameStartHooks_.clear();
    pixels_.clear();
    frame_ = engine::Texture2D();
    frames_ = 0;
    lastGameFrame_ = -1;
}

int SoftwareRenderer::AttachTo(engine::Player& player) {
    return player.AddHook(engine::PlayerHook::Render, [this] { Render(); });
}

void SoftwareRenderer::Render() { Render(engine::Application::screenWidth(), engine::Application::screenHeight()); }

void SoftwareRenderer::Render(int width, int height) {
    width = std::clamp(width, 0, engine::Texture2D::kMaxSide);
    height = std::clamp(height, 0, engine::Texture2D::kMaxSide);
    if (frame_.width() != width || frame_.height() != height) frame_.Resize(width, height);
    pixels_.assign(static_cast<std::size_t>(width) * height, background_);
    // A hook may add or remove hooks while it runs; walk a copy.
    const auto hooks = frameStartHooks_;
    for (const auto& [id, hook] : hooks) hook();

    std::erase_if(drawables_, [](const std::weak_ptr<Drawable>& held) { return held.expired(); });
    std::vector<std::shared_ptr<Drawable>> order;
    order.reserve(drawables_.size());
    for (const auto& held : drawables_)
        if (auto d = held.lock()) order.push_back(std::move(d));
    // A source may add or remove sources while it runs; walk a copy.
    const auto sources = sources_;
    for (const auto& [id, source] : sources) source(order);
    std::erase_if(order, [](const std::shared_ptr<Drawable>& d) { return !d || !d->visible(); });
    // Stable: equal keys keep the order of registration, then of the sources.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a->sortingLayer() != b->sortingLayer()) return a->sortingLayer() < b->sortingLayer();
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->depth() > b->depth();
    });
    for (const auto& d : order) Draw(*d);
    frame_.SetPixels(pixels_);
    ++frames_;
    lastGameFrame_ = engine::Time::frameCount();
}

void SoftwareRenderer::Draw(const Drawable& drawable) {
    const engine::Rect rect = drawable.screenRect();
    if (!(rect.width > 0) || !(rect.height > 0)) return;
    const int fw = frame_.width();
    const int fh = frame_.height();
    // Pixel centres decide coverage, so abutting rectangles do not overlap.
    const int x0 = std::max(0, static_cast<int>(std::ceil(rect.xMin() - 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(rect.yMin() - 0.5f)));
    const int x1 = std::min(fw, static_cast<int>(std::ceil(rect.xMax() - 0.5f)));
    const int y1 = std::min(fh, static_cast<int>(std::ceil(rect.yMax() - 0.5f)));
    if (x0 >= x1 || y0 >= y1) return;

    const engine::Color32 tint = drawable.color();
    const engine::Texture2D* picture = drawable.picture();
    const bool hasPicture = picture && picture->width() > 0 && picture->height() > 0;
    if (!hasPicture) {
        if (tint.a == 0) return;
        for (int y = y0; y < y1; ++y) {
            engine::Color32* row = pixels_.data() + static_cast<std::size_t>(y) * fw;
            if (tint.a == 255) std::fill(row + x0, row + x1, tint);
            else
                for (int x = x0; x < x1; ++x) row[x] = Mix(row[x], tint);
        }
        return;
    }

    // The shown part of the picture, kept inside it.
    const int pw = picture->width();
    const int ph = picture->height();
    engine::Rect part = drawable.pictureRect();
    if (!(part.width > 0) || !(part.height > 0)) part = engine::Rect(0, 0, static_cast<float>(pw), static_cast<float>(ph));
    const float px0 = std::clamp(part.xMin(), 0.0f, static_cast<float>(pw));
    const float py0 = std::clamp(part.yMin(), 0.0f, static_cast<float>(ph));
    const float pwid = std::clamp(part.xMax(), px0, static_cast<float>(pw)) - px0;
    const float phei = std::clamp(part.yMax(), py0, static_cast<float>(ph)) - py0;
    if (!(pwid > 0) || !(phei > 0)) return;
    const PictureMode mode = drawable.pictureMode();
    const Borders b = drawable.borders();
    const float scale = drawable.pictureScale();
    const int partLeft = static_cast<int>(px0);
    const int partRight = std::max(partLeft, static_cast<int>(std::ceil(px0 + pwid)) - 1);
    const int partBottom = static_cast<int>(py0);
    const int partTop = std::max(partBottom, static_cast<int>(std::ceil(py0 + phei)) - 1);

    const std::vector<engine::Color32>& source = picture->GetPixels();
    const bool white = tint == engine::Color32{255, 255, 255, 255};
    const bool smooth = drawable.smooth();
    const bool nearestColumns = AxisTaps(mode, smooth, x0, x1, rect.xMin(), rect.width, px0, pwid, partLeft, partRight,
                                         b.left, b.right, scale, columns_);
    const bool nearestRows = AxisTaps(mode, smooth, y0, y1, rect.yMin(), rect.height, py0, phei, partBottom, partTop,
                                      b.bottom, b.top, scale, rows_);
    const int count = x1 - x0;
    if (nearestColumns && nearestRows) {
        // Every frame pixel is one picture pixel: a copy, or a nearest read of a picture that asks for no blending.
        nearest_.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) nearest_[i] = columns_[i].i0;
        const int* column = nearest_.data();
        // A picture at its own size reads its rows as they are; a scaled one gathers them in pieces.
        bool contiguous = true;
        for (int i = 1; i < count && contiguous; ++i) contiguous = column[i] == column[0] + i;
        constexpr int kPiece = 64;
        engine::Color32 gathered[kPiece];
        for (int y = y0; y < y1; ++y) {
            const engine::Color32* from = source.data() + static_cast<std::size_t>(rows_[static_cast<std::size_t>(y - y0)].i0) * pw;
            engine::Color32* out = pixels_.data() + static_cast<std::size_t>(y) * fw + x0;
            if (contiguous) {
                TintAndBlendRow(out, from + column[0], count, tint);
                continue;
            }
            for (int start = 0; start < count; start += kPiece) {
                const int n = std::min(kPiece, count - start);
                for (int i = 0; i < n; ++i) gathered[i] = from[column[start + i]];
                TintAndBlendRow(out + start, gathered, n, tint);
            }
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y - y0)];
        const engine::Color32* lower = source.data() + static_cast<std::size_t>(row.i0) * pw;
        const engine::Color32* upper = source.data() + static_cast<std::size_t>(row.i1) * pw;
        engine::Color32* out = pixels_.data() + static_cast<std::size_t>(y) * fw + x0;
        for (int i = 0; i < count; ++i) {
            const Tap& col = columns_[static_cast<std::size_t>(i)];
            const engine::Color32 p = Bilinear(lower + col.i0, lower + col.i1, upper + col.i0, upper + col.i1, col.f, row.f);
            if (p.a != 0) Blend(out[i], white ? p : Tinted(p, tint));
        }
    }
}

bool SoftwareRenderer::ReadPixels(float x, float y, float width, float height, engine::Texture2D& picture) const {
    if (frames_ == 0) return false;
    const int left = static_cast<int>(std::floor(x));
    const int bottom = static_cast<int>(std::floor(y));
    const int w = std::min(picture.width(), static_cast<int>(width));
    const int h = std::min(picture.height(), static_cast<int>(height));
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int fx = left + i;
            const int fy = bottom + j;
            const bool inside = fx >= 0 && fy >= 0 && fx < frame_.width() && fy < frame_.height();
            picture.SetPixel(i, j, inside ? frame_.GetPixel(fx, fy) : engine::Color32{});
        }
    }
    return true;
}

bool SoftwareRenderer::SavePNG(const std::string& path, std::string& error) const {
    if (frames_ == 0 || frame_.width() == 0 || frame_.height() == 0) {
        error = "no frame has been rendered";
        return false;
    }
    const std::vector<std::uint8_t> png = frame_.EncodeToPNG();
    if (png.empty()) {
        error = "the frame could not be encoded as PNG";
        return false;
    }
    if (const engine::FileResult written = engine::WriteFileDurably(path, png); !written) {
        error = written.error;
        return false;
    }
    return true;
}

}  // namespace render
