#pragma once

// What a registered base is; fixed by the concrete class of the base.
enum BaseKind : int {
    BaseKindUsb = 0,       // the USB base station ("remote base" in the controller's names)
    BaseKindWeb = 1,       // the web voting service acting as a base
    BaseKindSimulated = 2, // a base that fabricates votes ("mock base")
};
