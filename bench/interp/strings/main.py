def main():
    chunk = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyzAB"
    s = ""
    for i in range(10000):
        s = s + chunk
    return len(s)

print(main())
