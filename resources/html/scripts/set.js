// A set of keys, each with an optional value. Keys are kept in an object
// without prototype so that any text, "__proto__" included, is a plain key.
function set(initial) {
  this.items = Object.create(null);
  if (initial !== undefined) {
    this.add(initial);
  }
}

// add(key[, value]) or add(object): every own property of the object.
set.prototype.add = function (key, value) {
  if (key !== null && typeof key === "object") {
    for (var k in key) {
      if (Object.prototype.hasOwnProperty.call(key, k)) {
        this.items[k] = key[k];
      }
    }
  } else {
    this.items[String(key)] = value;
  }
  return this;
};

set.prototype.get = function (key) {
  return this.items[String(key)];
};

set.prototype.remove = function (key) {
  var k = String(key);
  var had = k in this.items;
  delete this.items[k];
  return had;
};

set.prototype.has = function (key) {
  return String(key) in this.items;
};

set.prototype.isEmpty = function () {
  for (var k in this.items) {
    return false;
  }
  return true;
};

set.prototype.keys = function () {
  var result = [];
  for (var k in this.items) {
    result.push(k);
  }
  return result;
};

set.prototype.clear = function () {
  this.items = Object.create(null);
  return this;
};
