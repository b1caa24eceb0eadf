#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <vector>

#include "krmediatoolbox_export.h"

// The newest H.264 sequence and picture parameter sets of a stream, by their ids: a decoder that
// joins the stream late (or starts again) cannot decode a key frame that comes without them.
class KRMEDIATOOLBOX_EXPORT KRParameterSets {
public:
    // Takes the parameter sets of an Annex-B packet; a set replaces the kept one of the same id.
    void Keep(const uint8_t* data, int size);
    // Whether the Annex-B packet carries a sequence and a picture parameter set of its own.
    static bool CarriesBoth(const uint8_t* data, int size);
    bool IsEmpty() const { return m_sps.empty() && m_pps.empty(); }
    void Clear();

    // All kept sets, each behind a four-byte start code: sequence sets first.
    QByteArray AnnexB() const;
    // Replaces the kept sets with those of an Annex-B text (as AnnexB() gives it).
    void SetAnnexB(const QByteArray& sets);

private:
    void KeepUnit(const uint8_t* unit, int size);

    std::map<unsigned, std::vector<uint8_t>> m_sps;
    std::map<unsigned, std::vector<uint8_t>> m_pps;
};
