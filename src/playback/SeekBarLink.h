#pragma once

#include "DecoderControl.h"

#include <QMetaObject>
#include <exception>
#include <functional>

class QSlider;

// Where a failure goes that arises outside any handler, when the user moves the seek bar.
using FailureSink = std::function<void(std::exception_ptr)>;

// The link between the seek bar and the decoder: every change of the bar's position, whether the user
// drags it or the program sets it (a new range that pulls the position along included), writes that
// position to the decoder's Position.
//
// The write runs inside QSlider's valueChanged signal, which no exception may cross. A handler that moves
// the bar does so through setPosition / setMinimum / setMaximum here: a failed write is held while the
// slider finishes its signal and thrown from that call, so the handler ends there as any failing step
// would. A move by the user has no handler to end; its failure goes to the reporter.
class SeekBarLink {
public:
    // report is read at each failure, so its owner may set it after this link exists.
    SeekBarLink(QSlider& bar, DecoderControl& decoder, const FailureSink& report);
    ~SeekBarLink();
    SeekBarLink(const SeekBarLink&) = delete;
    SeekBarLink& operator=(const SeekBarLink&) = delete;

    // The bar's change handler: Position := the bar's position. Throws DecoderError.
    void SeekBarChange();

    // Moves by the program; each throws what the write it caused threw.
    void setPosition(int value);
    void setMinimum(int value);
    void setMaximum(int value);

private:
    void onValueChanged() noexcept;
    template <class Move> void programMove(Move move);

    QSlider& bar;
    DecoderControl& decoder;
    const FailureSink& report;
    QMetaObject::Connection connection;
    bool programMoving = false;
    std::exception_ptr pending;
};
