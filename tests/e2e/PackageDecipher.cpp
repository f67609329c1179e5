// lmv_decipher PACKAGE OUTPUT
//
// Deciphers an application package (".lmv") with the packages' key into
// the 7z archive it holds, for the end-to-end test, which then lists the
// archive with 7-Zip. The cipher's known answers are checked by the unit
// tests of the support library; here the package the program built is
// opened the way the installing platform opens it. Exit status 0 when the
// package deciphered, 1 when it is not a sound package, 2 for bad usage.

#include "projects/build/PackageKey.h"
#include "support/crypto/Des.h"
#include "support/text/Utf8Codec.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lmv_decipher PACKAGE OUTPUT\n");
        return 2;
    }
    const auto key = PackageKey();
    if (!DES::DecryptFile(support::FromUtf8(argv[1]), key.data(), support::FromUtf8(argv[2]))) {
        std::fprintf(stderr, "lmv_decipher: %s is not an enciphered package\n", argv[1]);
        return 1;
    }
    return 0;
}
