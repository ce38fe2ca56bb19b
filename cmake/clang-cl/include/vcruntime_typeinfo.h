// Stands in for Visual Studio's vcruntime_typeinfo.h: type_info as
// vcruntime140.dll implements it (a virtual table, then the undecorated name
// it computes on demand and the decorated name), and std::bad_cast and
// std::bad_typeid.

#pragma once

#include <vcruntime_exception.h>

#pragma pack(push, _CRT_PACKING)

extern "C" {
// name() passes the address of this node to __std_type_info_name together with the object's data.
struct __type_info_node;
extern __type_info_node __type_info_root_node;

// The decorated name is stored inline, starting at _DecoratedName and running past the one
// declared char, so this struct is only ever seen in place and never built, copied or assigned by
// C++ code.
struct __std_type_info_data {
  const char* _UndecoratedName;
  const char _DecoratedName[1];
  __std_type_info_data() = delete;
  __std_type_info_data(const __std_type_info_data&) = delete;
  __std_type_info_data& operator=(const __std_type_info_data&) = delete;
};

// A result of zero means equal and a negative one means left orders first; operator== and before()
// both derive from it.
_VCRTIMP int __cdecl __std_type_info_compare(const __std_type_info_data* left,
                                             const __std_type_info_data* right);
_VCRTIMP size_t __cdecl __std_type_info_hash(const __std_type_info_data* data);
_VCRTIMP const char* __cdecl __std_type_info_name(__std_type_info_data* data, __type_info_node* root);
}

extern "C++" class type_info {
 public:
  type_info(const type_info&) = delete;
  type_info& operator=(const type_info&) = delete;

  size_t hash_code() const noexcept { return __std_type_info_hash(&_Data); }
  bool operator==(const type_info& other) const noexcept {
    return __std_type_info_compare(&_Data, &other._Data) == 0;
  }
  bool operator!=(const type_info& other) const noexcept { return !(*this == other); }
  bool before(const type_info& other) const noexcept {
    return __std_type_info_compare(&_Data, &other._Data) < 0;
  }
  const char* name() const noexcept { return __std_type_info_name(&_Data, &__type_info_root_node); }
  const char* raw_name() const noexcept { return _Data._DecoratedName; }
  // Being virtual, the destructor puts the virtual table pointer ahead of _Data.
  virtual ~type_info() noexcept;

 private:
  // mutable, because the const name() hands __std_type_info_name a non-const pointer to it.
  mutable __std_type_info_data _Data;
};

namespace std {

using ::type_info;

class bad_cast : public exception {
 public:
  bad_cast() noexcept : exception("bad cast", 1) {}
  static bad_cast __construct_from_string_literal(const char* const message) noexcept {
    return bad_cast(message, 1);
  }

 private:
  bad_cast(const char* const message, int) noexcept : exception(message, 1) {}
};

class bad_typeid : public exception {
 public:
  bad_typeid() noexcept : exception("bad typeid", 1) {}
  static bad_typeid __construct_from_string_literal(const char* const message) noexcept {
    return bad_typeid(message, 1);
  }

 private:
  // Befriended so that __non_rtti_object's private constructor can reach the private
  // bad_typeid(message, int).
  friend class __non_rtti_object;
  bad_typeid(const char* const message, int) noexcept : exception(message, 1) {}
};

// Derives from bad_typeid, so a handler for bad_typeid also catches it; it can be created only
// through __construct_from_string_literal.
class __non_rtti_object : public bad_typeid {
 public:
  static __non_rtti_object __construct_from_string_literal(const char* const message) noexcept {
    return __non_rtti_object(message, 1);
  }

 private:
  __non_rtti_object(const char* const message, int) noexcept : bad_typeid(message, 1) {}
};

}  // namespace std

#pragma pack(pop)
