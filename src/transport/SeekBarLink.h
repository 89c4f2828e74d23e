// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"

#include <QMetaObject>
#include <exception>
#include <functional>

class ErrorReporter;
class QSlider;

// The link between the seek bar and the decoder: every change of the bar's position, whether the user
// drags it or the program sets it (a new range that pulls the position along included), writes that
// position to the decoder's Position.
//
// The write runs inside QSlider's valueChanged signal, which no exception may cross. A handler that moves
// the bar does so through setPosition / setMinimum / setMaximum here: a failed write is held while the
// slider finishes its signal and thrown from that call, so the handler ends there as any failing step
// would. A move by the user has no handler to end; its failure goes to the error reporter.
class SeekBarLink {
public:
    // userSeeked, when given, is told after each move by the user that reached the decoder.
    SeekBarLink(QSlider& bar, DecoderControl& decoder, ErrorReporter& errors,
                std::function<void()> userSeeked = {});
    ~SeekBarLink();
    SeekBarLink(const SeekBarLink&) = delete;
    SeekBarLink& operator=(const SeekBarLink&) = delete;

    // The bar's change handler: Position := the bar's position. Throws DecoderError.
    void SeekBarChange();

    // Moves by the program; each throws what the write it caused threw.
    void setPosition(int value);
    void setMinimum(int value);
    void setMaximum(int value);
    // The bar at position on 0..maximum with nothing written: for a clip the decoder already plays from
    // there.
    void setQuietly(int position, int maximum);

    int position() const;
    int maximum() const;

private:
    void onValueChanged() noexcept;
    template <class Move> void programMove(Move move);

    QSlider& bar;
    DecoderControl& decoder;
    ErrorReporter& errors;
    std::function<void()> userSeeked;
    QMetaObject::Connection connection;
    bool programMoving = false;
    bool quiet = false;
    std::exception_ptr pending;
};
