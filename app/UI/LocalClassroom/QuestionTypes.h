#pragma once

// The question types whose answers the statistics window counts, and the one-student and
// free-form types.
namespace question_type {
constexpr int kSingle = 1;
constexpr int kMultiple = 2;
constexpr int kTrueFalse = 3;
constexpr int kNumber = 4;
constexpr int kRandom = 5;
constexpr int kRush = 6;
constexpr int kVote = 7;
constexpr int kWriteBoard = 8;
constexpr int kShortAnswer = 9;
}  // namespace question_type
