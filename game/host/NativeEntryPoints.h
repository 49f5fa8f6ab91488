#pragma once

#include <jni.h>

#include <string>

namespace game {

// The six native entry points of the host activity class, as JNI functions over the plain
// functions of host/HostCallbacks.h:
//   SetData            "([B[B)V"
//   LoginSuccess       "(ZZ[B)V"
//   SetButtonEnable    "(I)V"
//   SendResult         "(Z)V"
//   SendReceiptNumber  "([B)V"
//   SendViewAdUDP      "()V"
// and, when the class declares it, the desktop host's own
//   ShowNotice         "([B)V"
// Texts arrive as byte arrays of UTF-8 without a terminating zero; each is copied into a
// buffer one byte longer with the zero appended, and the array's elements are released with
// JNI_ABORT (nothing to copy back). A null array counts as an empty text.

// Registers the six entry points on the class, which must declare them as static native
// methods. False (with the JVM's exception cleared) when the class lacks one of them.
bool RegisterHostNatives(JNIEnv* env, jclass hostClass);

// The bytes of a Java byte array as a zero-terminated text (embedded zero bytes end it for
// the callbacks, which read it as a C text).
std::string CopyByteArrayText(JNIEnv* env, jbyteArray bytes);

}  // namespace game
