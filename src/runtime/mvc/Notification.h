#pragma once
// A message sent through a facade: a name that observers subscribe to, an
// optional body of any type and an optional type text. Delivery is
// synchronous, so observers get the notification by reference for the length
// of the send and copy what they want to keep.
#include <any>
#include <string>

namespace mvc {

class INotification {
public:
    virtual ~INotification() = default;

    [[nodiscard]] virtual const std::string& Name() const = 0;
    [[nodiscard]] virtual const std::any& Body() const = 0;
    [[nodiscard]] virtual std::any& Body() = 0;
    virtual void SetBody(std::any body) = 0;
    // The empty text stands for "no type".
    [[nodiscard]] virtual const std::string& Type() const = 0;
    virtual void SetType(std::string type) = 0;
    [[nodiscard]] virtual std::string ToString() const = 0;

    // The body as a T, or nullptr when there is no body or it holds another type.
    template <typename T>
    [[nodiscard]] const T* BodyAs() const {
        return std::any_cast<T>(&Body());
    }
    template <typename T>
    [[nodiscard]] T* BodyAs() {
        return std::any_cast<T>(&Body());
    }
};

class Notification : public INotification {
public:
    explicit Notification(std::string name, std::any body = {}, std::string type = {});

    [[nodiscard]] const std::string& Name() const override { return name_; }
    [[nodiscard]] const std::any& Body() const override { return body_; }
    [[nodiscard]] std::any& Body() override { return body_; }
    void SetBody(std::any body) override { body_ = std::move(body); }
    [[nodiscard]] const std::string& Type() const override { return type_; }
    void SetType(std::string type) override { type_ = std::move(type); }
    // Three lines: the name, the body (its value for texts, bools and numbers,
    // else its type name; "null" when there is none) and the type.
    [[nodiscard]] std::string ToString() const override;

private:
    std::string name_;
    std::any body_;
    std::string type_;
};

// Text form of a body, as ToString writes it.
[[nodiscard]] std::string DescribeBody(const std::any& body);

}  // namespace mvc
