#pragma once

namespace Corvane::Popups {

// Where the phones' own in-app review prompt would be asked for. This build has none: the
// rate-us popup sends the player to the store page instead, and nothing calls this.
struct NativeReviewRequest {
    static void RequestReview() {}
};

}  // namespace Corvane::Popups
