#pragma once

// The question types whose answers the statistics window counts.
namespace question_type {
constexpr int kSingle = 1;
constexpr int kMultiple = 2;
constexpr int kTrueFalse = 3;
constexpr int kNumber = 4;
constexpr int kVote = 7;
}  // namespace question_type
