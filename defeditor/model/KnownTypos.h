#pragma once

class TTypoList;

// Empty the list and fill it with the known misspellings of Dutch texts, in the order they are
// applied.
void FillDutchTypoList(TTypoList& list);
// The same for English texts: English misspellings and Dutch words left untranslated.
void FillEnglishTypoList(TTypoList& list);
