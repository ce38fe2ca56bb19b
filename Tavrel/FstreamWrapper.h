// A file stream that is closed on every way out of the scope holding it.

#ifndef TAVREL_TAVREL_FSTREAMWRAPPER_H_
#define TAVREL_TAVREL_FSTREAMWRAPPER_H_

template <class Stream>
class ZFstreamWrapper : public Stream {
 public:
  // Opens nothing; the holder opens the file.
  ZFstreamWrapper() = default;
  // Closes the file if one is open, then destroys the stream.
  virtual ~ZFstreamWrapper() {
    if (this->is_open()) this->close();
  }
};

#endif  // TAVREL_TAVREL_FSTREAMWRAPPER_H_
