// What a department's engine tells the session of a decision taken, for the
// run log: the key, the item it concerns and the old and the new value as
// texts. The host that answers for the department adds the department's
// code and the date; every host takes a decision in this one form.
#pragma once
#include <string>

class DecisionLogger {
public:
    virtual ~DecisionLogger() = default;
    virtual void log_decision(const char* key, const std::string& item, const std::string& old_value,
                              const std::string& new_value) = 0;
};
