#include "conv/crc_fold.h"

#include "conv/ibm_track.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define IMGTOOLS_CRC_FOLDING 1
#endif

namespace ibm {

#ifdef IMGTOOLS_CRC_FOLDING
namespace {

// The field is a polynomial over GF(2), its first byte's high bit the
// highest power; the CRC is the field times x^16 modulo P, with the starting
// register added to the field's first 16 bits. Folding keeps a polynomial
// congruent to the field so far in 128 bits: moving a 64-bit half h by n
// bits is h times (x^n mod P), a product of under 80 bits. What is left at
// the end goes through the table from a cleared register, as 16 bytes
// followed by the field's last bytes.
constexpr std::uint32_t kPolynomial = 0x11021;  // x^16 + x^12 + x^5 + 1

constexpr std::uint64_t powerModulo(int power) {
    std::uint32_t remainder = 1;
    for (int i = 0; i < power; ++i) {
        remainder <<= 1;
        if ((remainder & 0x10000) != 0) {
            remainder ^= kPolynomial;
        }
    }
    return remainder;
}

constexpr std::size_t kLane = 16;
constexpr std::size_t kStep = kLane * 4;  // four lanes folded side by side

// Moves a lane on by `bits`: its high half by bits + 64, its low half by bits.
template <int bits>
__attribute__((target("pclmul,ssse3"))) __m128i moved(__m128i lane) {
    constexpr std::uint64_t kLowHalf = powerModulo(bits);
    constexpr std::uint64_t kHighHalf = powerModulo(bits + 64);
    const __m128i factors = _mm_set_epi64x(static_cast<long long>(kLowHalf), static_cast<long long>(kHighHalf));
    return _mm_xor_si128(_mm_clmulepi64_si128(lane, factors, 0x01), _mm_clmulepi64_si128(lane, factors, 0x10));
}

// The 16 bytes in the other order: between a lane as loaded (first byte
// lowest) and a polynomial (first byte highest), both ways.
__attribute__((target("pclmul,ssse3"))) __m128i bytesReversed(__m128i bytes) {
    return _mm_shuffle_epi8(bytes, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// 16 bytes as one lane: the first byte's high bit the highest power.
__attribute__((target("pclmul,ssse3"))) __m128i loadLane(const std::uint8_t* bytes) {
    return bytesReversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

template <int bits>
__attribute__((target("pclmul,ssse3"))) __m128i movedOn(__m128i lane, const std::uint8_t* next) {
    return _mm_xor_si128(moved<bits>(lane), loadLane(next));
}

__attribute__((target("pclmul,ssse3"))) std::uint16_t crcFolded(std::uint16_t crc, const std::uint8_t* bytes,
                                                                std::size_t count) {
    __m128i lane0 = _mm_xor_si128(loadLane(bytes), _mm_set_epi64x(static_cast<long long>(std::uint64_t{crc} << 48), 0));
    __m128i lane1 = loadLane(bytes + kLane);
    __m128i lane2 = loadLane(bytes + 2 * kLane);
    __m128i lane3 = loadLane(bytes + 3 * kLane);
    std::size_t at = kStep;
    for (; at + kStep <= count; at += kStep) {
        lane0 = movedOn<8 * kStep>(lane0, bytes + at);
        lane1 = movedOn<8 * kStep>(lane1, bytes + at + kLane);
        lane2 = movedOn<8 * kStep>(lane2, bytes + at + 2 * kLane);
        lane3 = movedOn<8 * kStep>(lane3, bytes + at + 3 * kLane);
    }
    __m128i folded = _mm_xor_si128(moved<8 * kLane>(lane0), lane1);
    folded = _mm_xor_si128(moved<8 * kLane>(folded), lane2);
    folded = _mm_xor_si128(moved<8 * kLane>(folded), lane3);
    for (; at + kLane <= count; at += kLane) {
        folded = movedOn<8 * kLane>(folded, bytes + at);
    }
    // Back to bytes, first byte first, for the table.
    std::uint8_t rest[kLane];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), bytesReversed(folded));
    return crcOver(crcOver(0, rest, sizeof rest), bytes + at, count - at);
}

// Asked of the processor once, when a field is first long enough to fold.
bool canFold() {
    static const bool supported = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PCLMUL) != 0 && (ecx & bit_SSSE3) != 0;
    }();
    return supported;
}

}  // namespace
#endif

std::uint16_t crcOverField(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count) {
#ifdef IMGTOOLS_CRC_FOLDING
    if (count >= kStep && canFold()) {
        return crcFolded(crc, bytes, count);
    }
#endif
    return crcOver(crc, bytes, count);
}

}  // namespace ibm
