#pragma once

// The error numbers of the PNG decoder and its deflate reader. 0 is success;
// every other number names one way the input was found unreadable. The
// numbers are kept stable: callers and tests compare them.

#include <cstdint>

namespace PngError {

inline constexpr uint32_t Success = 0;
inline constexpr uint32_t DataEndsInsideCode = 10;
inline constexpr uint32_t UnusedCodeTreeBranch = 11;
inline constexpr uint32_t RepeatPreviousPastEnd = 13;
inline constexpr uint32_t RepeatZeroShortPastEnd = 14;
inline constexpr uint32_t RepeatZeroLongPastEnd = 15;
inline constexpr uint32_t InvalidDistanceSymbol = 18;
inline constexpr uint32_t InvalidBlockType = 20;
inline constexpr uint32_t StoredLengthMismatch = 21;
inline constexpr uint32_t StoredBytesPastEnd = 23;
inline constexpr uint32_t ZlibCheckValue = 24;
inline constexpr uint32_t ZlibMethodOrWindow = 25;
inline constexpr uint32_t ZlibPresetDictionary = 26;
inline constexpr uint32_t InputTooShort = 27;
inline constexpr uint32_t BadSignature = 28;
inline constexpr uint32_t FirstChunkNotHeader = 29;
inline constexpr uint32_t ChunkStartPastEnd = 30;
inline constexpr uint32_t BadColourType = 31;
inline constexpr uint32_t BadCompressionMethod = 32;
inline constexpr uint32_t BadFilterMethod = 33;
inline constexpr uint32_t BadInterlaceMethod = 34;
inline constexpr uint32_t ChunkDataPastEnd = 35;
inline constexpr uint32_t BadFilterType = 36;
inline constexpr uint32_t BadBitDepth = 37;
inline constexpr uint32_t PaletteTooLarge = 38;
inline constexpr uint32_t PaletteAlphaTooLong = 39;
inline constexpr uint32_t GreyKeyLength = 40;
inline constexpr uint32_t RgbKeyLength = 41;
inline constexpr uint32_t TransparencyWithAlpha = 42;
inline constexpr uint32_t PaletteIndexMissing = 46;
inline constexpr uint32_t SmallPaletteIndexMissing = 47;
inline constexpr uint32_t NoInput = 48;
inline constexpr uint32_t DynamicHeaderAtEnd = 49;
inline constexpr uint32_t RepeatExtraBitsPastEnd = 50;
inline constexpr uint32_t LengthOrDistancePastEnd = 51;
inline constexpr uint32_t BlockHeaderPastEnd = 52;
inline constexpr uint32_t ZlibDataTooShort = 53;
inline constexpr uint32_t OverSubscribedCode = 55;
inline constexpr uint32_t ChunkLengthTooLarge = 63;
inline constexpr uint32_t EndOfBlockWithoutCode = 64;
inline constexpr uint32_t UnknownCriticalChunk = 69;

// Inputs that are invalid PNG or deflate data and would otherwise make the
// decoder read outside its buffers.
inline constexpr uint32_t ScanlinesTooShort = 90;
inline constexpr uint32_t DistanceBeforeStart = 91;
inline constexpr uint32_t RepeatWithoutPrevious = 92;
inline constexpr uint32_t ImageSizeTooLarge = 93;
inline constexpr uint32_t EmptyImage = 94;
// The buffers of the image could not be allocated.
inline constexpr uint32_t OutOfMemory = 95;

} // namespace PngError
