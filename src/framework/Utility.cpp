/*
 * Runs routines on the stored application component, loads streaming-assets pictures through them,
 * and computes binomials and Bezier samples. A picture request first tries the one shared cache
 * and otherwise starts a routine that fills it and then answers the callback. BezierPath takes its
 * weights from Combination, so an overflow there reaches its caller.
 */
#include "framework/Utility.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "resources/AssetBundleUtility.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Debug.h"
#include "runtime/web/WebRequest.h"

namespace Pellorin {

namespace {

using Picture = std::shared_ptr<engine::Texture2D>;

std::unordered_map<std::string, Picture>& TextureCache() {
    static std::unordered_map<std::string, Picture> cache;
    return cache;
}

// Both parameters are taken by value because the routine goes on after its caller has returned;
// references would dangle by then.
engine::Routine LoadStreamingAssetTexture(std::string texturePath, Utility::TextureCallback callback) {
    auto request = web::WebRequest::GetTexture(
        AssetBundles::Utility::MakeUrl(engine::Application::streamingAssetsPath() + texturePath));
    request->SendWebRequest();
    // At least one frame passes, so requests made in one frame all load
    // even when the transfer thread is done at once.
    co_await engine::NextFrame();
    co_await *request;
    if (request->result() == web::Result::Success) {
        if (callback) {
            Picture picture = request->texture();
            // Cached before the callback runs, so a callback that asks for the same path is
            // answered at once.
            TextureCache()[texturePath] = picture;
            callback(picture);
        }
    } else if (callback) {
        callback(nullptr);
    }
    request->Dispose();
}

}  // namespace

engine::RoutineHandle Utility::StartCoroutine(engine::Routine routine) {
    auto app = Blackboard::Get<std::shared_ptr<engine::Behaviour>>(BBKeys::AppMain);
    if (!engine::Alive(app)) {
        engine::Debug::LogError(
            "[ERROR] Utility.StartCoroutine: no application component is stored under \"AppMain\"; the routine "
            "does not run");
        return {};
    }
    return app->StartCoroutine(std::move(routine));
}

void Utility::StopCoroutine(const engine::RoutineHandle& handle) {
    auto app = Blackboard::Get<std::shared_ptr<engine::Behaviour>>(BBKeys::AppMain);
    if (engine::Alive(app)) app->StopCoroutine(handle);
}

void Utility::GetTextureFromStreamingAssets(std::string texturePath, TextureCallback callback) {
    // The leading slash makes both spellings one cache key and lets the path be appended directly
    // to the folder.
    if (texturePath.empty() || texturePath.front() != '/') texturePath.insert(texturePath.begin(), '/');
    auto& cache = TextureCache();
    if (auto it = cache.find(texturePath); it != cache.end()) {
        // Held by its own pointer, so the picture stays alive even if the callback leads to the
        // cache being cleared.
        Picture picture = it->second;
        if (callback) callback(picture);
        return;
    }
    StartCoroutine(LoadStreamingAssetTexture(std::move(texturePath), std::move(callback)));
}

void Utility::GetAppIconTexture(TextureCallback callback) {
    GetTextureFromStreamingAssets("Textures/Logo_Icon.png", std::move(callback));
}

const std::unordered_map<std::string, Picture>& Utility::streamingAssetT2dDict() { return TextureCache(); }

void Utility::ResetForTests() { TextureCache().clear(); }

std::int64_t Utility::Combination(int n, int k) {
    if (k <= 0) return 1;
    if (n >= 0 && k > n) return 0;
    // C(n, k) = C(n, n - k) keeps the walk short and its values small.
    if (n >= 0 && n - k < k) k = n - k;
    // 128 bits hold the product before the division, which may pass 64 bits although the quotient
    // fits. Combination(5, 3) is walked as k = 2: 5·1/1... gives 5, then 5·4/2 = 10.
    __int128 value = 1;
    for (int i = 1; i <= k; ++i) {
        value = value * (static_cast<__int128>(n) - i + 1) / i;
        // Checking each step rejects no valid result for n >= 0: with k at most half of n the
        // values only grow, so a step that is too large means the result is too.
        if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
            throw std::overflow_error("Combination(" + std::to_string(n) + ", " + std::to_string(k) +
                                      ") does not fit in 64 bits");
    }
    return static_cast<std::int64_t>(value);
}

std::vector<engine::Vector3> Utility::BezierPath(float detail, const std::vector<engine::Vector3>& bezierPoints) {
    std::vector<engine::Vector3> path;
    if (bezierPoints.size() < 2) {
        engine::Debug::LogWarning("[WARNING] Param bezierPoints list count must >= 2 !");
        return path;
    }
    const engine::Vector3& first = bezierPoints.front();
    const engine::Vector3& last = bezierPoints.back();
    // clamp would let NaN through, as comparisons with it are false; as 0 it takes the two-point
    // exit below.
    if (std::isnan(detail)) detail = 0.0f;
    detail = std::clamp(detail, 0.0f, 1.0f);
    if (detail == 0.0f || detail == 1.0f) return {first, last};

    const int n = static_cast<int>(bezierPoints.size());
    std::vector<float> coefficients(n);
    // Four points give 1, 3, 3, 1. From 68 points on the middle coefficient exceeds 64 bits and
    // Combination throws.
    for (int i = 0; i < n; ++i) coefficients[i] = static_cast<float>(Combination(n - 1, i));

    float t = 0.0f;
    // The exact comparison works because the clamp below lands on 1 itself. With detail 0.4, t is
    // 0, 0.4 and 0.8; then 1.2 becomes 1 and the loop ends.
    while (t != 1.0f) {
        engine::Vector3 sample;
        for (int i = 0; i < n; ++i) {
            // pow(0, 0) is 1, so at t = 0 the first point has weight 1 and the others 0.
            float weight = coefficients[i] * std::pow(1.0f - t, static_cast<float>(n - 1 - i)) *
                           std::pow(t, static_cast<float>(i));
            sample.x += weight * bezierPoints[i].x;
            sample.y += weight * bezierPoints[i].y;
            sample.z += weight * bezierPoints[i].z;
        }
        path.push_back(sample);
        float next = std::clamp(t + detail, 0.0f, 1.0f);
        if (next == t) break;  // the step no longer moves t: stop rather than repeat this sample for ever
        t = next;
    }
    const engine::Vector3& end = path.back();
    // Skipped when the last sample already equals the end point, which would otherwise appear
    // twice.
    if (!(end.x == last.x && end.y == last.y && end.z == last.z)) path.push_back(last);
    return path;
}

}  // namespace Pellorin
