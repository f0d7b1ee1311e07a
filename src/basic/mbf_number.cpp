#include "basic/mbf_number.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace {

// A non-negative integer of any size, as much of one as exact decimal
// conversion of these constants needs (a double's value is at most a few
// hundred bits wide when scaled to an integer).
class BigNumber {
public:
    explicit BigNumber(std::uint64_t value) {
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
    }

    // Multiplies by base^exponent, a word-sized factor at a time.
    void multiplyByPower(std::uint32_t base, int exponent) {
        std::uint32_t factor = 1;
        for (int i = 0; i < exponent; ++i) {
            if (factor > std::numeric_limits<std::uint32_t>::max() / base) {
                multiply(factor);
                factor = 1;
            }
            factor *= base;
        }
        multiply(factor);
    }

    // Divides in place; returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
        return static_cast<std::uint32_t>(remainder);
    }

    std::string decimal() const {
        constexpr std::uint32_t kChunk = 1000000000;
        BigNumber rest = *this;
        std::vector<std::uint32_t> chunks;  // least significant first
        while (!rest.limbs_.empty()) {
            chunks.push_back(rest.divide(kChunk));
        }
        if (chunks.empty()) {
            return "0";
        }
        std::string text = std::to_string(chunks.back());
        for (std::size_t i = chunks.size() - 1; i-- > 0;) {
            const std::string part = std::to_string(chunks[i]);
            text.append(9 - part.size(), '0');
            text += part;
        }
        return text;
    }

    friend int compare(const BigNumber& a, const BigNumber& b) {
        if (a.limbs_.size() != b.limbs_.size()) {
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        }
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }

private:
    std::vector<std::uint32_t> limbs_;  // least significant first, no zero limb on top
};

struct FormatRule {
    int mantissaBytes;
    int maxDigits;
    char exponentLetter;
    const char* plainSuffix;
};

constexpr FormatRule kSingle = {3, 7, 'E', ""};
constexpr FormatRule kDouble = {7, 16, 'D', "#"};

// A nonzero value: mantissa x 2^exponent, the mantissa's top bit set.
struct BinaryValue {
    std::uint64_t mantissa;
    int exponent;
    int mantissaBits;
};

// Compares digits x 10^decimalExponent with bound x 2^binaryExponent.
int compareScaled(std::uint64_t digits, int decimalExponent, std::uint64_t bound, int binaryExponent) {
    BigNumber left(digits);
    BigNumber right(bound);
    if (decimalExponent >= 0) {
        left.multiplyByPower(10, decimalExponent);
    } else {
        right.multiplyByPower(10, -decimalExponent);
    }
    if (binaryExponent >= 0) {
        right.multiplyByPower(2, binaryExponent);
    } else {
        left.multiplyByPower(2, -binaryExponent);
    }
    return compare(left, right);
}

// Whether digits x 10^decimalExponent rounds to the value: it lies within
// half the gap to each neighbour (the gap below is half as wide when the
// mantissa is the smallest of its binary exponent); a decimal exactly
// halfway goes to the even mantissa.
bool readsBack(std::uint64_t digits, int decimalExponent, const BinaryValue& value) {
    const bool smallest = value.mantissa == (std::uint64_t{1} << (value.mantissaBits - 1));
    const std::uint64_t lower = value.mantissa * 4 - (smallest ? 1 : 2);
    const std::uint64_t upper = value.mantissa * 4 + 2;
    const bool even = (value.mantissa & 1) == 0;
    const int low = compareScaled(digits, decimalExponent, lower, value.exponent - 2);
    const int high = compareScaled(digits, decimalExponent, upper, value.exponent - 2);
    return (low > 0 || (low == 0 && even)) && (high < 0 || (high == 0 && even));
}

// The value's digits rounded to `count` significant digits, halves away
// from zero. `exact` holds all its digits, the point `point` places from
// their left; the result's point moves right by one when rounding carries.
std::string roundedDigits(const std::string& exact, std::size_t count, int& point) {
    if (exact.size() <= count) {
        return exact;
    }
    std::string digits = exact.substr(0, count);
    if (exact[count] >= '5') {
        std::size_t i = count;
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++point;
        } else {
            ++digits[i - 1];
        }
    }
    return digits;
}

void appendMbf(std::string& out, const std::uint8_t* bytes, const FormatRule& rule) {
    const std::uint8_t exponentByte = bytes[rule.mantissaBytes];
    if (exponentByte == 0) {
        out += '0';
        out += rule.plainSuffix;
        return;
    }
    const int mantissaBits = rule.mantissaBytes * 8;
    std::uint64_t mantissa = 0;
    for (int i = rule.mantissaBytes; i-- > 0;) {
        mantissa = (mantissa << 8) | bytes[i];
    }
    const std::uint64_t signBit = std::uint64_t{1} << (mantissaBits - 1);
    const bool negative = (mantissa & signBit) != 0;
    const BinaryValue value{mantissa | signBit, exponentByte - 128 - mantissaBits, mantissaBits};

    // All the value's decimal digits, exactly: a power of two below 1 ends
    // after as many decimal places as it has binary ones.
    BigNumber scaled(value.mantissa);
    if (value.exponent >= 0) {
        scaled.multiplyByPower(2, value.exponent);
    } else {
        scaled.multiplyByPower(5, -value.exponent);
    }
    const std::string exact = scaled.decimal();
    const int exactPoint = static_cast<int>(exact.size()) + (value.exponent < 0 ? value.exponent : 0);

    std::string digits;
    int point = exactPoint;
    for (int count = 1; count <= rule.maxDigits; ++count) {
        point = exactPoint;
        digits = roundedDigits(exact, static_cast<std::size_t>(count), point);
        std::uint64_t asInteger = 0;  // at most 16 digits
        for (const char digit : digits) {
            asInteger = asInteger * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        if (readsBack(asInteger, point - static_cast<int>(digits.size()), value)) {
            break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    if (negative) {
        out += '-';
    }
    const int length = static_cast<int>(digits.size());
    const int plainDigits = point >= length ? point : (point > 0 ? length : length - point);
    if (plainDigits <= rule.maxDigits) {
        if (point <= 0) {
            out += '.';
            out.append(static_cast<std::size_t>(-point), '0');
            out += digits;
        } else if (point >= length) {
            out += digits;
            out.append(static_cast<std::size_t>(point - length), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(point));
            out += '.';
            out.append(digits, static_cast<std::size_t>(point), std::string::npos);
        }
        out += rule.plainSuffix;
        return;
    }
    out += digits[0];
    if (length > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    const int exponent = point - 1;
    out += rule.exponentLetter;
    out += exponent < 0 ? '-' : '+';
    const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    if (magnitude.size() < 2) {
        out += '0';
    }
    out += magnitude;
}

}  // namespace

void appendMbfSingle(std::string& out, std::span<const std::uint8_t, 4> bytes) { appendMbf(out, bytes.data(), kSingle); }

void appendMbfDouble(std::string& out, std::span<const std::uint8_t, 8> bytes) { appendMbf(out, bytes.data(), kDouble); }
