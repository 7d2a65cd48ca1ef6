#pragma once
// A match record word, as stored per grade and room size: bits 0..10 the total, 11..20 the wins,
// 21..30 the draws.

namespace MatchRecord {

void Split(int nValue, int& nTotal, int& nWin, int& nDraw);
/// The record with one more win (or draw); each count saturates at its field width.
int Merge(int nValue, bool bWin);

}  // namespace MatchRecord
