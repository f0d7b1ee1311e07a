/*
 * Turns a Refusal into one printed line. A table maps each Problem to a message and to the refusal
 * fields that message's printf conversions take. printRefusal finds the row, gathers those fields
 * in the order its Arguments kind names, and passes them to printChosenMessage. A geometry problem
 * instead prints the formatter's message for the GeometryProblem held in values[0]. A
 * static_assert checks at compile time that each row's message text fits the arguments its kind
 * supplies, so a row or message text with mismatched conversions fails the build instead of
 * misprinting.
 */
#include "conv/refusal_messages.h"

#include "command/file_messages.h"
#include "common/enum_messages.h"
#include "common/messages.h"
#include "format/format_command.h"

namespace {

// Which of the refusal's fields a message prints, in order.
enum class Arguments {
    // Both strings are always passed, even when empty, so a message may use neither, the first, or
    // both.
    Texts,        // text, text2
    // The track goes out as int and the four values as long long, matching the types argumentsFit
    // checks. The track stays -1 unless refuseTrack set it.
    TrackValues,  // track, values...
    Values,       // values...
    // Only values[0] and then text are passed; the other values are dropped.
    ValueText,    // the first value, text
    // Only the first two values follow the text, so a third or fourth value set by the reader is
    // not printed.
    TextValues,   // text, values...
    // The printed text comes from kGeometryProblemMessages, chosen by casting values[0] to
    // GeometryProblem. The row's own message is only checked to take no arguments.
    Geometry,     // the formatter's message for the GeometryProblem in the first value
    // fileErrorReason joins the error number and text2 into a std::string. That is why
    // argumentsFit checks this kind against std::string and not a second const char*.
    File,         // text (the path), the system's reason: its number in the first value, its path in text2
};

// One row per Problem. `value` is the key kRefusalMessages.find looks up, with rows starting at
// UnknownOption.
struct RefusalMessage {
    Problem value;
    Message message;
    Arguments arguments;
};

// Problem::None refuses nothing and has no row.
constexpr auto kRefusalMessages = enumMessages<RefusalMessage>(Problem::UnknownOption, {
    {Problem::UnknownOption, Message::ConvUnknownOption, Arguments::Texts},
    {Problem::OptionNeedsValue, Message::ConvOptionNeedsValue, Arguments::Texts},
    {Problem::UnknownFormat, Message::ConvUnknownFormat, Arguments::Texts},
    {Problem::BadDiskNumber, Message::BadDiskNumber, Arguments::Texts},
    {Problem::DiskOptionNeedsD88, Message::ConvDiskNeedsD88, Arguments::Texts},
    {Problem::MediaOptionNeedsRaw, Message::ConvMediaNeedsRaw, Arguments::Texts},
    {Problem::OutputExists, Message::ConvOutputExists, Arguments::Texts},
    {Problem::CannotOpenInput, Message::ConvCannotOpenInput, Arguments::File},
    {Problem::InputReadFailed, Message::ConvInputReadFailed, Arguments::File},
    {Problem::CannotCreateOutput, Message::ConvCannotCreateOutput, Arguments::File},
    {Problem::OutputWriteFailed, Message::ConvOutputWriteFailed, Arguments::File},
    {Problem::OutOfMemory, Message::OutOfMemory, Arguments::Texts},
    {Problem::NoSuchDisk, Message::NoSuchDisk, Arguments::Texts},
    {Problem::DiskSizeBelowHeader, Message::DiskSizeBelowHeader, Arguments::Values},
    {Problem::TrackEntryOutside, Message::ConvTrackEntryOutside, Arguments::TrackValues},
    {Problem::RecordOutside, Message::ConvRecordOutside, Arguments::TrackValues},
    {Problem::TracksOverlap, Message::ConvTracksOverlap, Arguments::TrackValues},
    {Problem::ZeroSectorCount, Message::ConvZeroSectorCount, Arguments::TrackValues},
    {Problem::SectorCountsDisagree, Message::ConvSectorCountsDisagree, Arguments::TrackValues},
    {Problem::MediaInvalid, Message::ConvMediaInvalid, Arguments::Texts},
    {Problem::MediaNeedsNumbers, Message::GeometryArgumentsMissing, Arguments::Texts},
    {Problem::MediaGeometry, Message::ImageTooLarge, Arguments::Geometry},
    {Problem::SizeAmbiguous, Message::ConvSizeAmbiguous, Arguments::ValueText},
    {Problem::SizeUnknown, Message::ConvSizeUnknown, Arguments::ValueText},
    {Problem::SizeMismatch, Message::ConvSizeMismatch, Arguments::TextValues},
    {Problem::TooManyGridSectors, Message::ConvTooManyGridSectors, Arguments::Values},
    {Problem::FdiHeaderShort, Message::ConvFdiHeaderShort, Arguments::Values},
    {Problem::FdiSizesDisagree, Message::ConvFdiSizesDisagree, Arguments::Values},
    {Problem::FdiGeometryInvalid, Message::ConvFdiGeometryInvalid, Arguments::Values},
    {Problem::FdiGeometryDisagrees, Message::ConvFdiGeometryDisagrees, Arguments::Values},
    {Problem::FdiUnknownType, Message::ConvFdiUnknownType, Arguments::Values},
    {Problem::NoTracks, Message::ConvNoTracks, Arguments::Texts},
    {Problem::TrackMissing, Message::ConvTrackMissing, Arguments::TrackValues},
    {Problem::SectorNumberTwice, Message::ConvSectorNumberTwice, Arguments::TrackValues},
    {Problem::SectorNumbersNotRun, Message::ConvSectorNumbersNotRun, Arguments::TrackValues},
    {Problem::SectorCountDiffers, Message::ConvSectorCountDiffers, Arguments::TrackValues},
    {Problem::FirstSectorNotOne, Message::ConvFirstSectorNotOne, Arguments::TrackValues},
    {Problem::DataLengthNotSizeCode, Message::ConvDataLengthNotSizeCode, Arguments::TrackValues},
    {Problem::SectorLengthDiffers, Message::ConvSectorLengthDiffers, Arguments::TrackValues},
    {Problem::DensityNotDouble, Message::ConvDensityNotDouble, Arguments::TrackValues},
    {Problem::DeletedMark, Message::ConvDeletedMark, Arguments::TrackValues},
    {Problem::ErrorStatus, Message::ConvErrorStatus, Arguments::TrackValues},
    {Problem::IdentityNotTrack, Message::ConvIdentityNotTrack, Arguments::TrackValues},
    {Problem::FdiFirstTrackDiffers, Message::ConvFdiFirstTrackDiffers, Arguments::Texts},
    {Problem::FdiHalfCylinder, Message::ConvFdiHalfCylinder, Arguments::TrackValues},
    {Problem::FdiNoDriveType, Message::ConvFdiNoDriveType, Arguments::Values},
    {Problem::D88TrackTooLarge, Message::ConvD88TrackTooLarge, Arguments::TrackValues},
    {Problem::D88ImageTooLarge, Message::ImageTooLarge, Arguments::Texts},
    {Problem::FormatNotWritable, Message::ConvFormatNotWritable, Arguments::Texts},
    {Problem::ContainerHeaderShort, Message::ConvContainerHeaderShort, Arguments::TextValues},
    {Problem::ContainerNoSignature, Message::ConvContainerNoSignature, Arguments::Texts},
    {Problem::ContainerUnknownMedia, Message::ConvContainerUnknownMedia, Arguments::TextValues},
    {Problem::ContainerDataShort, Message::ConvContainerDataShort, Arguments::TextValues},
    {Problem::ContainerDataLeftOver, Message::ConvContainerDataLeftOver, Arguments::TextValues},
    {Problem::ContainerTrackOutsideMedia, Message::ConvContainerTrackOutsideMedia, Arguments::TrackValues},
    {Problem::ContainerSizeCodeTooLarge, Message::ConvContainerSizeCodeTooLarge, Arguments::TrackValues},
    {Problem::NfdHeaderSizeInvalid, Message::ConvNfdHeaderSizeInvalid, Arguments::Values},
    {Problem::NfdTrackBlockOutside, Message::ConvNfdTrackBlockOutside, Arguments::TrackValues},
    {Problem::FddDataOutside, Message::ConvFddDataOutside, Arguments::TrackValues},
    {Problem::DimDataNotWholeTracks, Message::ConvDimDataNotWholeTracks, Arguments::Values},
    {Problem::RpmInvalid, Message::ConvRpmInvalid, Arguments::Texts},
    {Problem::RpmOptionNeedsHfe, Message::ConvRpmNeedsHfe, Arguments::Texts},
    {Problem::HfeTrackTooLong, Message::ConvHfeTrackTooLong, Arguments::TrackValues},
    {Problem::HfeGeometryInvalid, Message::ConvHfeGeometryInvalid, Arguments::Values},
    {Problem::HfeTrackOutside, Message::ConvHfeTrackOutside, Arguments::TrackValues},
    {Problem::HfeTracksOverlap, Message::ConvHfeTracksOverlap, Arguments::TrackValues},
    {Problem::HfeTrackNotIbm, Message::ConvHfeTrackNotIbm, Arguments::TrackValues},
});

// Every message in the table takes a leading part of the arguments its row
// says it is given, of the right kinds.
constexpr bool argumentsFit(const RefusalMessage& entry) {
    using printf_conversions::fitsLeadingArguments;
    // This runs inside the static_assert, so messageText must be usable in a constant expression.
    // Each case lists exactly the types printRefusal passes for that kind, in the same order, so
    // the two switches must change together.
    const char* text = messageText(entry.message);
    switch (entry.arguments) {
    case Arguments::Texts:
        return fitsLeadingArguments<const char*, const char*>(text);
    case Arguments::TrackValues:
        // For example, a refusal on track 5 with values 1, 9, 8 is passed as (5, 1, 9, 8, 0), and
        // the message may consume any leading part of that.
        return fitsLeadingArguments<int, long long, long long, long long, long long>(text);
    case Arguments::Values:
        return fitsLeadingArguments<long long, long long, long long, long long>(text);
    case Arguments::ValueText:
        return fitsLeadingArguments<long long, const char*>(text);
    case Arguments::TextValues:
        return fitsLeadingArguments<const char*, long long, long long>(text);
    case Arguments::Geometry:
        return fitsLeadingArguments<>(text);
    case Arguments::File:
        return fitsLeadingArguments<const char*, std::string>(text);
    }
    // Reached only by a value outside the listed kinds. Returning false then makes the build fail.
    return false;
}

// Checks each row at compile time. The assert below does not name the failing row, so it has to be
// found by checking rows against their message texts.
constexpr bool everyMessageFits() {
    for (const RefusalMessage& entry : kRefusalMessages) {
        if (!argumentsFit(entry)) {
            return false;
        }
    }
    return true;
}
// A new Problem row, or an edited message text, must keep its conversions within its Arguments
// kind, or this stops compilation.
static_assert(everyMessageFits(), "a refusal message's conversions do not fit the arguments its row gives");

}  // namespace

// Prints nothing for Problem::None or for any problem with no row, since find returns null for
// those.
void printRefusal(std::FILE* stream, const Refusal& refusal) {
    const RefusalMessage* entry = kRefusalMessages.find(refusal.problem);
    if (entry == nullptr) {
        return;
    }
    // The values are stored as int64 and widened to long long to match the conversions checked
    // above.
    const auto value = [&refusal](std::size_t i) { return static_cast<long long>(refusal.values[i]); };
    const char* text = refusal.text.c_str();
    switch (entry->arguments) {
    case Arguments::Texts:
        printChosenMessage(stream, entry->message, text, refusal.text2.c_str());
        break;
    case Arguments::TrackValues:
        // The track is narrowed to int, the type the TrackValues check expects first.
        printChosenMessage(stream, entry->message, static_cast<int>(refusal.track), value(0), value(1), value(2),
                           value(3));
        break;
    case Arguments::Values:
        printChosenMessage(stream, entry->message, value(0), value(1), value(2), value(3));
        break;
    case Arguments::ValueText:
        printChosenMessage(stream, entry->message, value(0), text);
        break;
    case Arguments::TextValues:
        printChosenMessage(stream, entry->message, text, value(0), value(1));
        break;
    case Arguments::File:
        printChosenMessage(stream, entry->message, text,
                           fileErrorReason({static_cast<int>(refusal.values[0]), refusal.text2}));
        break;
    case Arguments::Geometry:
        // A GeometryProblem with no row in kGeometryProblemMessages prints nothing, and the row's
        // own message is not printed here.
        if (const auto* geometry = kGeometryProblemMessages.find(static_cast<GeometryProblem>(refusal.values[0]))) {
            printMessage(stream, geometry->message);
        }
        break;
    }
}
