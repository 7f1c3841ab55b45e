// pieces.h - bytes handed to a reader a few at a time, as a file read a
// piece at a time: the pieces cut codes and line ends anywhere.
#pragma once

#include <string_view>

#include "formats/picture.h"

struct Pieces {
    std::string_view rest;  // what is not handed out yet
    size_t size;            // the most bytes a piece holds
};

// A source of the pieces (which must outlive it).
inline PieceSource piece_source(Pieces &p)
{
    auto next = [](void *ctx, std::string_view &piece) {
        auto &ps = *static_cast<Pieces *>(ctx);
        piece = ps.rest.substr(0, ps.size);
        ps.rest.remove_prefix(piece.size());
        return !piece.empty();
    };
    return {next, &p};
}
