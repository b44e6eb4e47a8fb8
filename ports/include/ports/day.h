// Where the day's step resumes. A question asked in the middle of a day
// (a new contract, a lost one, new products, a purchasing question) holds
// the day; once it is answered the session runs the day again with the code
// of the stage that asked, and each department's daily step skips what
// already ran. Every department's daily step and the session's tick take
// these codes.
#pragma once
#include <cstdint>

enum RestartCode : int16_t {
    RESTART_NONE = 0,            // a fresh day
    RESTART_NEW_CONTRACTS = 1,   // Marketing's stages
    RESTART_CONTRACT_LOST = 2,
    RESTART_PURCHASING = 3,      // Purchasing's
    RESTART_NEW_PRODUCTS = 4,
};
