var q = array[1862861687]
function f()
  var r = array[1862861687]
  return r
end
